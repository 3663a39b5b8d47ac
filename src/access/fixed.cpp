#include "access/fixed.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "access/print.h"

namespace {

// "%.6f" through the C library: NaN, infinities and values of 2^64 and more.
char* AppendFixed6Printf(char* at, double v) {
  char buf[kFixed6Max + 8];
  int n = std::snprintf(buf, sizeof buf, "%.6f", AsDouble(v));
  if (n <= 0) return at;
  size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
  std::memcpy(at, buf, len);
  return at + len;
}

const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutPair(char* at, uint32_t v) { std::memcpy(at, kPairs + 2 * v, 2); }

}  // namespace

char* AppendFixed6(char* at, double v) {
#if defined(__SIZEOF_INT128__)
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  // Below 2^64 the whole part fits 64 bits and the fraction is computed
  // exactly: v = m * 2^-s, so v * 10^6 = m * 10^6 / 2^s, rounded to nearest
  // with ties to even on that exact value, as the C library rounds.
  if (biased >= 1023 + 64) return AppendFixed6Printf(at, v);  // also NaN, inf
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased) {
    m |= uint64_t{1} << 52;
    e = biased - 1075;
  }
  uint64_t whole = 0;
  uint32_t micro = 0;
  if (e >= 0) {
    whole = m << e;  // e <= 11: an integer below 2^64
  } else {
    const int s = -e;
    uint64_t rest = m;
    if (s < 64) {
      whole = m >> s;
      rest = m & ((uint64_t{1} << s) - 1);
    }
    // rest < 2^53, so scaled < 2^73: from s = 75 on it is below half a
    // millionth and rounds to 0.
    if (s < 75) {
      using U128 = unsigned __int128;
      const U128 scaled = static_cast<U128>(rest) * 1000000u;
      uint64_t q = static_cast<uint64_t>(scaled >> s);
      const U128 r = scaled & ((U128{1} << s) - 1);
      const U128 half = U128{1} << (s - 1);
      if (r > half || (r == half && (q & 1))) q++;
      if (q == 1000000) {  // whole < 2^53 here: no overflow
        whole++;
        q = 0;
      }
      micro = static_cast<uint32_t>(q);
    }
  }
  if (bits >> 63) *at++ = '-';  // kept for -0.0 and for negatives printed as zero
  char digits[20];
  char* d = digits + sizeof digits;
  while (whole >= 100) {
    d -= 2;
    PutPair(d, static_cast<uint32_t>(whole % 100));
    whole /= 100;
  }
  if (whole >= 10) {
    d -= 2;
    PutPair(d, static_cast<uint32_t>(whole));
  } else {
    *--d = static_cast<char>('0' + whole);
  }
  const size_t n = static_cast<size_t>(digits + sizeof digits - d);
  std::memcpy(at, d, n);
  at += n;
  *at++ = '.';
  PutPair(at, micro / 10000);
  PutPair(at + 2, micro / 100 % 100);
  PutPair(at + 4, micro % 100);
  return at + 6;
#else
  return AppendFixed6Printf(at, v);
#endif
}
