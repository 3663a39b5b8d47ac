// Table-driven hexadecimal formatting for the dumps' byte listings: the
// same bytes as "%02x " and "%0*x" conversions, without a formatted call
// per byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Appends "%02x " for each of the n bytes at dst; returns the end.
char* AppendHexBytes(char* dst, const uint8_t* bytes, size_t n);

// Appends v as "%0*x" with the given minimum number of digits; returns the end.
char* AppendHex(char* dst, uint32_t v, int digits);

namespace hex_detail {

// "00" to "ff", built when the program is compiled.
struct PairTexts {
  char text[256][2];
  constexpr PairTexts() : text{} {
    for (int b = 0; b < 256; b++) {
      text[b][0] = "0123456789abcdef"[b >> 4];
      text[b][1] = "0123456789abcdef"[b & 15];
    }
  }
};

inline constexpr PairTexts kPairs;

// Digits of v in hexadecimal, 1 for 0.
inline int HexDigitCount(uint32_t v) {
#if defined(__GNUC__)
  return (32 - __builtin_clz(v | 1) + 3) >> 2;
#else
  int n = 1;
  while (n < 8 && (v >> (4 * n)) != 0) n++;
  return n;
#endif
}

}  // namespace hex_detail

// Appends v as "%0*x" (pad '0') or "%*x" (pad ' '): at least width
// characters, pad characters in front; returns the end. Inline, for
// listings of many fixed-width columns.
inline char* AppendHexPadded(char* dst, uint32_t v, int width, char pad) {
  const int n = hex_detail::HexDigitCount(v);
  for (int i = n; i < width; i++) *dst++ = pad;
  // The digits from the last one back, two at a time from the pair table.
  char* end = dst + n;
  char* p = end;
  for (; v >= 0x100; v >>= 8) {
    p -= 2;
    std::memcpy(p, hex_detail::kPairs.text[v & 0xFF], 2);
  }
  if (v >= 0x10) {
    std::memcpy(p - 2, hex_detail::kPairs.text[v], 2);
  } else {
    p[-1] = "0123456789abcdef"[v];
  }
  return end;
}

// The same, for rows assembled in a buffer with room to spare: it may write
// up to 7 characters past the end it returns, which the next piece of the
// row overwrites.
inline char* AppendHexOver(char* dst, uint32_t v, int digits);

// Writes "%02x " for each of the n bytes to out.
void PutHexBytes(FILE* out, const uint8_t* bytes, size_t n);

// A number that counts up by one, kept as its hex digits: the row numbers
// of a listing, which cost a digit step each instead of a conversion.
class HexCounter {
 public:
  explicit HexCounter(uint32_t v = 0) { Set(v); }
  void Set(uint32_t v);
  // One more; after 0xffffffff comes 0.
  void Next() {
    value_++;
    for (int k = 7; k >= 0; k--) {
      char c = digits_[k];
      if (c == '9') {
        digits_[k] = 'a';
        return;
      }
      if (c != 'f') {
        digits_[k] = static_cast<char>(c + 1);
        return;
      }
      digits_[k] = '0';
    }
  }
  uint32_t Value() const { return value_; }
  // As AppendHexOver(dst, Value(), digits).
  char* AppendOver(char* dst, int digits) const;

 private:
  uint32_t value_;
  char digits_[16];  // "%08x" of the value, then 8 characters of slack
};

// ---- inline parts ----

namespace hex_detail {

// The eight characters of "%08x" of v in one word, the first character in
// its lowest byte: each nibble spread into a byte of its own, then every
// byte turned into its digit.
inline uint64_t EightDigits(uint32_t v) {
  uint64_t x = (static_cast<uint64_t>(v & 0xFFFFu) << 32) | (v >> 16);
  x = ((x & 0x000000FF000000FFull) << 16) | ((x & 0x0000FF000000FF00ull) >> 8);
  x = ((x & 0x000F000F000F000Full) << 8) | ((x & 0x00F000F000F000F0ull) >> 4);
  // 1 in the bytes of nibbles 10 to 15, which take the letters.
  uint64_t letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
  return x + 0x3030303030303030ull + letters * ('a' - '0' - 10);
}

// Stores the eight bytes of x, the lowest first (one store where the host
// is little-endian).
inline void StoreEight(char* dst, uint64_t x) {
  for (int i = 0; i < 8; i++) dst[i] = static_cast<char>(x >> (8 * i));
}

}  // namespace hex_detail

inline char* AppendHexOver(char* dst, uint32_t v, int digits) {
  if (v < 16 && digits <= 1) {
    *dst = "0123456789abcdef"[v];
    return dst + 1;
  }
  int n = hex_detail::HexDigitCount(v);
  if (digits > n) {
    n = digits;
    // Padding beyond the eight digits a value can have comes first.
    if (n > 8) {
      std::memset(dst, '0', static_cast<size_t>(n - 8));
      dst += n - 8;
      n = 8;
    }
  }
  // The last n of the eight characters.
  hex_detail::StoreEight(dst, hex_detail::EightDigits(v) >> (8 * (8 - n)));
  return dst + n;
}

inline void HexCounter::Set(uint32_t v) {
  value_ = v;
  hex_detail::StoreEight(digits_, hex_detail::EightDigits(v));
  std::memset(digits_ + 8, '0', 8);
}

inline char* HexCounter::AppendOver(char* dst, int digits) const {
  if (digits > 8) return AppendHexOver(dst, value_, digits);
  int n = hex_detail::HexDigitCount(value_);
  if (digits > n) n = digits;
  std::memcpy(dst, digits_ + 8 - n, 8);
  return dst + n;
}
