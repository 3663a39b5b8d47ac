/*
 * Tests PackedFieldReader, which reads a run of fixed-width bit fields from a file as one block.
 * It is checked against GetBitsAddr reading the same fields one at a time. The field count that
 * Read returns must be exactly the number GetBitsAddr reads without writing to standard error, and
 * every value must match. Degenerate widths, counts, descriptors and overflowing offsets must read
 * nothing.
 */
#include "vtpb/packed_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "support/open_file.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A linear congruential generator seeded with 7 takes bits 16 to 23 of each state as a byte, so
// every run gets the same file.
writer::Bytes SomeBytes(size_t n) {
  writer::Bytes b(n);
  uint32_t x = 7;
  for (auto& byte : b) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

// The fields read in a block are those GetBitsAddr reads without a word on
// standard error; the first one it cannot read whole is where the block
// read stops.
TEST(PackedFieldReader, ReadsWhatGetBitsAddrReadsUpToTheEndOfTheFile) {
  const writer::Bytes bytes = SomeBytes(1000);
  OpenFile f(bytes);
  PackedFieldReader reader;
  const struct {
    uint32_t base, width, first, count;
  } cases[] = {
      {0, 1, 0, 8000},   {3, 5, 7, 1500},  {17, 13, 0, 600},  {0, 17, 100, 370}, {1, 21, 0, 380},
      {0, 32, 0, 250},   {5, 32, 3, 300},  {990, 7, 0, 100},  {999, 8, 0, 2},    {1000, 3, 0, 4},
      {4000, 9, 0, 10},  {0, 24, 333, 1}, {2, 31, 255, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base << ", width " << c.width << ", fields " << c.first
                                    << " + " << c.count);
    const uint32_t got = reader.Read(f.Fd(), c.base, c.width, c.first, c.count);
    // k also reaches got itself: fields below got must match silently, and field got, if asked
    // for, must make GetBitsAddr complain. This shows the reader stopped at the first unreadable
    // field and not before.
    for (uint32_t k = 0; k <= got && k < c.count; k++) {
      // For example, first 7 at width 5 gives bit 35 + 5k; for k = 0 that is byte base + 4 at bit
      // offset 3.
      const uint64_t bit = static_cast<uint64_t>(c.first + k) * c.width;
      uint32_t v = 0;
      CaptureStderr();
      GetBitsAddr(f.Fd(), nullptr, c.base + static_cast<uint32_t>(bit / 8), static_cast<uint32_t>(bit % 8),
                  static_cast<int>(c.width), &v);
      const std::string warnings = GetCapturedStderr();
      if (k < got) {
        ASSERT_EQ(reader.Values()[k], v) << k;
        ASSERT_EQ(warnings, "") << k;
      } else {
        ASSERT_NE(warnings, "") << "field " << k << " was in the file";
      }
    }
  }
}

// Widths of 0 or 33, a count of 0 or of kBlockFields + 1, and descriptor -1 each make Read return
// 0.
TEST(PackedFieldReader, ReadsNothingGetBitsAddrCannotReadAsAWhole) {
  const writer::Bytes bytes = SomeBytes(64);
  OpenFile f(bytes);
  PackedFieldReader reader;
  EXPECT_EQ(reader.Read(f.Fd(), 0, 0, 0, 10), 0u);   // 0 bits wide
  EXPECT_EQ(reader.Read(f.Fd(), 0, 33, 0, 10), 0u);  // wider than a value
  EXPECT_EQ(reader.Read(f.Fd(), 0, 8, 0, 0), 0u);
  EXPECT_EQ(reader.Read(f.Fd(), 0, 8, 0, PackedFieldReader::kBlockFields + 1), 0u);
  EXPECT_EQ(reader.Read(-1, 0, 8, 0, 4), 0u);
  // Offsets that would pass the last 32-bit one.
  EXPECT_EQ(reader.Read(f.Fd(), 0xFFFFFFF0u, 8, 0, 32), 0u);
  // Field index 0xFFFFFFF0 at width 32 lies at a byte offset far past any 32-bit one.
  EXPECT_EQ(reader.Read(f.Fd(), 0, 32, 0xFFFFFFF0u, 8), 0u);
}

}  // namespace
