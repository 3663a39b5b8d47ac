/*
 * Checks AppendFixed6 byte for byte against snprintf with "%.6f", over hand-picked values and
 * 300000 generated ones. Mine and Reference format one double each way, FromBits and Bits convert
 * between a double and its 64-bit pattern, and the seeded generator gives the same generated
 * values on each run.
 */
#include "access/fixed.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "access/print.h"

namespace {

std::string Mine(double v) {
  char buf[kFixed6Max + 1];
  char* end = AppendFixed6(buf, v);
  // A result longer than kFixed6Max fails here even when its text matches the reference.
  EXPECT_LE(static_cast<size_t>(end - buf), kFixed6Max);
  return std::string(buf, end);
}

std::string Reference(double v) {
  char buf[kFixed6Max + 8];
  int n = std::snprintf(buf, sizeof buf, "%.6f", AsDouble(v));
  return std::string(buf, static_cast<size_t>(n));
}

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

uint64_t Bits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

uint64_t Next(uint64_t* state) {  // splitmix64: the same sequence everywhere
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [0, 1).
double Unit(uint64_t* state) { return static_cast<double>(Next(state) >> 11) * 0x1p-53; }

}  // namespace

// Every value must print exactly the bytes "%.6f" prints: the rounding of
// exact ties (odd multiples of 2^-7) to even, the sign of zero and of
// negatives that round to zero, the neighbours of the fast path's bound and
// everything the C library prints itself.
TEST(Fixed6, MatchesPrintf) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double bound = 0x1p64;
  std::vector<double> values = {
      0.0, -0.0, 1.0, -1.0, 0.5, 0.0078125, -0.0078125, 0.0234375, 1.0078125, 2.5e-7, -2.5e-7,
      5e-7, -5e-7, 1.5e-6, 2.5e-6, 4.9999999999e-7, 5.0000000001e-7, -1e-9, 1e-9, 0.9999995,
      0.99999949999, 0.9999994999999999, 1.0000005, 999999.9999995, 9.9999995, 48.429061,
      12.309651, -33.9, -7.25, 179.9999999, -180.0, 1e15, -1e15, 1e15 + 0.5, 0x1p52 + 1,
      0x1p53 - 1, 0x1p53, 0x1p53 + 2, 0x1p63, 1.8e13, std::nextafter(bound, 0.0), bound,
      std::nextafter(bound, inf), -std::nextafter(bound, 0.0), -bound, 1e20, -1e300, DBL_MAX,
      -DBL_MAX, DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(), FromBits(0x000FFFFFFFFFFFFFull), 0x1p-21,
      0x1p-22, 0x1p-20 * 0.75, nan, -nan, FromBits(0x7FF0000000000001ull),
      FromBits(0xFFF8000000000123ull), inf, -inf};
  // The doubles just below and just above each exact tie, where the rounding goes the other way.
  for (double tie : {0.0078125, 0.5 + 0.0078125, 3.0 + 0.0234375}) {
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1.0));
  }
  uint64_t state = 20261217;
  for (int i = 0; i < 300000; i++) {
    double v;
    switch (i % 6) {
      case 0: v = FromBits(Next(&state)); break;                      // any bit pattern
      case 1: v = (Unit(&state) - 0.5) * 360.0; break;                // degrees
      case 2: v = (Unit(&state) - 0.5) * 4e-6; break;                 // around the last digit
      // Magnitudes from 2^-71 up to just under 2^70, on both sides of the last printed digit and
      // of the 2^64 bound.
      case 3: v = std::ldexp(Unit(&state) + 0.5, static_cast<int>(Next(&state) % 140) - 70); break;
      // A count k in 0..200000 gives odd numerators from -200001 to 199999, so each value is an
      // odd multiple of 2^-7 (k = 0 gives -1562.5078125); the whole number below 1000 that is
      // added keeps the tie exact.
      case 4: v = static_cast<double>(static_cast<int64_t>(Next(&state) % 200001) * 2 - 200001) / 128.0 +  // exact ties
                  static_cast<double>(Next(&state) % 1000);
        break;
      // A six-decimal value n/1e6 with its bit pattern moved by -2 to +2; Next % 5 - 2 wraps as
      // unsigned, so adding it still subtracts.
      default: v = FromBits(Bits(static_cast<double>(Next(&state) % 100000) / 1e6) + Next(&state) % 5 - 2); break;
    }
    // In each run of twelve, six values keep their sign and six are negated, so every kind is
    // tried with both signs.
    values.push_back(i % 12 < 6 ? v : -v);
  }
  // The first mismatch stops the test and prints the bits, which FromBits turns back into the
  // value.
  for (double v : values) ASSERT_EQ(Mine(v), Reference(v)) << "bits 0x" << std::hex << Bits(v);
}
