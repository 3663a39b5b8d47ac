// The printing helpers make the printf conversions print the same bytes on
// every platform, whatever the width of long or the C library's NaN style.
#include "access/print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Format(const char* format, ...) {
  char buf[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(PortablePrint, LongConversionsCarry32BitValues) {
  EXPECT_EQ(Format("%ld", AsLong(0x80000000u)), "-2147483648");
  EXPECT_EQ(Format("%ld", AsLong(0xFFFFFFFFu)), "-1");
  EXPECT_EQ(Format("%ld", AsLong(0x7FFFFFFFu)), "2147483647");
  EXPECT_EQ(Format("%lu", AsULong(0xFFFFFFFFu)), "4294967295");
  EXPECT_EQ(Format("%lx", AsULong(0x80000000u)), "80000000");
}

TEST(PortablePrint, DoublesPrintAlikeNaNsIncluded) {
  struct Case {
    double v;
    const char* f6;     // "%.6f"
    const char* f312;   // "% 3.12f"
  };
  const Case cases[] = {
      {48.5, "48.500000", " 48.500000000000"},
      {-0.0, "-0.000000", "-0.000000000000"},
      {-1e-7, "-0.000000", "-0.000000100000"},
      {std::numeric_limits<double>::infinity(), "inf", " inf"},
      {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
      {FromBits(0x7FF8000000000000ull), "nan", " nan"},
      {FromBits(0xFFF8000000000000ull), "nan", " nan"},  // the sign of a NaN is dropped
      {FromBits(0xFFF0000000000001ull), "nan", " nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format("%.6f", AsDouble(c.v)), c.f6) << c.f6;
    EXPECT_EQ(Format("% 3.12f", AsDouble(c.v)), c.f312) << c.f312;
  }
}

}  // namespace
