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

// Writes "%02x " for each of the n bytes to out.
void PutHexBytes(FILE* out, const uint8_t* bytes, size_t n);
