#include "access/hex.h"

#include "access/dump_out.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The formatter must print exactly what the printf conversions print.
TEST(Hex, MatchesPrintfForEveryByteAndWidth) {
  for (int b = 0; b < 256; b++) {
    uint8_t byte = static_cast<uint8_t>(b);
    char mine[8];
    char ref[8];
    *AppendHexBytes(mine, &byte, 1) = 0;
    std::snprintf(ref, sizeof ref, "%02x ", b);
    ASSERT_STREQ(mine, ref);
  }
  // Every count of digits a value can have, each digit value in every
  // place, and widths from none to beyond the eight digits of a value.
  std::vector<uint32_t> values = {0,          1,          0xf,         0x10,        0xabc,      0x123456,
                                 0x1234567,  0x10000000, 0x80000000u, 0xffffffffu, 0x9a9a9a9au};
  for (int shift = 0; shift < 32; shift += 4) {
    for (uint32_t d = 1; d < 16; d++) {
      values.push_back(d << shift);
      values.push_back((d << shift) - 1);
      values.push_back(0x0fedcba9u * d >> (28 - shift));
    }
  }
  for (uint32_t v : values) {
    for (int digits = 0; digits <= 12; digits++) {
      char mine[32];
      char ref[32];
      *AppendHex(mine, v, digits) = 0;
      std::snprintf(ref, sizeof ref, "%0*x", digits, v);
      ASSERT_STREQ(mine, ref) << v << " " << digits;
      *AppendHexPadded(mine, v, digits, '0') = 0;
      ASSERT_STREQ(mine, ref) << v << " padded " << digits;
      // The row form: the same characters, and nothing beyond the 7 it may
      // spill past them.
      std::memset(mine, '#', sizeof mine);
      char* end = AppendHexOver(mine, v, digits);
      size_t n = std::strlen(ref);
      ASSERT_EQ(std::string(mine, end), ref) << v << " " << digits;
      ASSERT_EQ(mine[n + 7], '#') << v << " " << digits;
      *AppendHexPadded(mine, v, digits, ' ') = 0;
      std::snprintf(ref, sizeof ref, "%*x", digits, v);
      ASSERT_STREQ(mine, ref) << v << " blank-padded " << digits;
    }
  }
}

TEST(Hex, DecimalMatchesPrintf) {
  const int64_t values[] = {0, 1, -1, 9, 10, 99, -100, 12345, 2147483647, -2147483648LL, 4294967295LL};
  for (int64_t v : values) {
    for (int width = 0; width <= 12; width++) {
      char mine[48];
      char ref[48];
      *AppendDecimal(mine, v, width) = 0;
      std::snprintf(ref, sizeof ref, "%0*lld", width, static_cast<long long>(v));
      ASSERT_STREQ(mine, ref) << v << " " << width;
    }
  }
}

TEST(Hex, CounterCountsAsPrintf) {
  // Runs across every kind of carry: a digit 9 to a, f to 0 into the next
  // digit, a new leading digit, and the wrap after ffffffff.
  const uint32_t starts[] = {0, 0x97, 0xfff0, 0x9ffff0, 0xfffffff0u, 0xffffffe0u};
  for (uint32_t start : starts) {
    HexCounter c(start);
    for (uint32_t k = 0; k < 40; k++, c.Next()) {
      uint32_t v = start + k;
      ASSERT_EQ(c.Value(), v);
      for (int digits : {0, 1, 4, 6, 8, 11}) {
        char mine[32];
        char ref[32];
        char* end = c.AppendOver(mine, digits);
        std::snprintf(ref, sizeof ref, "%0*x", digits, v);
        ASSERT_EQ(std::string(mine, end), ref) << v << " " << digits;
      }
    }
  }
}
