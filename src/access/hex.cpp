#include "access/hex.h"

#include <cstring>

namespace {

const char kDigits[] = "0123456789abcdef";

struct ByteTexts {
  char text[256][3];
  ByteTexts() {
    for (int b = 0; b < 256; b++) {
      text[b][0] = kDigits[b >> 4];
      text[b][1] = kDigits[b & 15];
      text[b][2] = ' ';
    }
  }
};

const ByteTexts& Texts() {
  static const ByteTexts texts;
  return texts;
}

}  // namespace

char* AppendHexBytes(char* dst, const uint8_t* bytes, size_t n) {
  const ByteTexts& t = Texts();
  for (size_t i = 0; i < n; i++, dst += 3) std::memcpy(dst, t.text[bytes[i]], 3);
  return dst;
}

char* AppendHex(char* dst, uint32_t v, int digits) {
  char tmp[8];
  int n = 0;
  do {
    tmp[n++] = kDigits[v & 15];
    v >>= 4;
  } while (v);
  for (int i = n; i < digits; i++) *dst++ = '0';
  while (n) *dst++ = tmp[--n];
  return dst;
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
