#include "access/hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
  const uint32_t values[] = {0, 1, 0xf, 0x10, 0xabc, 0x123456, 0x1234567, 0x10000000, 0x80000000u, 0xffffffffu};
  for (uint32_t v : values) {
    for (int digits = 0; digits <= 10; digits++) {
      char mine[16];
      char ref[16];
      *AppendHex(mine, v, digits) = 0;
      std::snprintf(ref, sizeof ref, "%0*x", digits, v);
      ASSERT_STREQ(mine, ref) << v << " " << digits;
      *AppendHexPadded(mine, v, digits, '0') = 0;
      ASSERT_STREQ(mine, ref) << v << " padded " << digits;
      *AppendHexPadded(mine, v, digits, ' ') = 0;
      std::snprintf(ref, sizeof ref, "%*x", digits, v);
      ASSERT_STREQ(mine, ref) << v << " blank-padded " << digits;
    }
  }
}
