#include "access/hex.h"

#include <cstring>

namespace {

constexpr char kDigits[] = "0123456789abcdef";

struct ByteTexts {
  char text[256][3];  // "%02x " of each byte; the first two are its "%02x"
};

constexpr ByteTexts MakeByteTexts() {
  ByteTexts t{};
  for (int b = 0; b < 256; b++) {
    t.text[b][0] = kDigits[b >> 4];
    t.text[b][1] = kDigits[b & 15];
    t.text[b][2] = ' ';
  }
  return t;
}

// Built by the compiler: no guard to test on every call.
constexpr ByteTexts kByteTexts = MakeByteTexts();

}  // namespace

char* AppendHexBytes(char* dst, const uint8_t* bytes, size_t n) {
  const ByteTexts& t = kByteTexts;
  for (size_t i = 0; i < n; i++, dst += 3) std::memcpy(dst, t.text[bytes[i]], 3);
  return dst;
}

char* AppendHex(char* dst, uint32_t v, int digits) {
  int n = hex_detail::HexDigitCount(v);
  if (digits > n) n = digits;
  // Padding beyond the eight digits a value can have comes first.
  for (; n > 8; n--) *dst++ = '0';
  char all[8];
  hex_detail::StoreEight(all, hex_detail::EightDigits(v));
  // The last n of the eight, in two pieces of fixed size that overlap:
  // nothing is written past the end.
  const char* from = all + 8 - n;
  if (n >= 4) {
    std::memcpy(dst, from, 4);
    std::memcpy(dst + n - 4, all + 4, 4);
  } else if (n >= 2) {
    std::memcpy(dst, from, 2);
    std::memcpy(dst + n - 2, all + 6, 2);
  } else {
    dst[0] = all[7];
  }
  return dst + n;
}

void PutHexBytes(FILE* out, const uint8_t* bytes, size_t n) {
  char buf[3 * 1024];
  while (n) {
    size_t chunk = n < 1024 ? n : 1024;
    char* end = AppendHexBytes(buf, bytes, chunk);
    std::fwrite(buf, 1, static_cast<size_t>(end - buf), out);
    bytes += chunk;
    n -= chunk;
  }
}
