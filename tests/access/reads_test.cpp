#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access/reads.h"
#include "support/open_file.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using writer::ByteWriter;
using writer::Bytes;

// Integer reads of every width in both forms; -1 stands for a failed read,
// after which the output must hold 0.
int64_t ReadInt(int fd, int width, bool atOffset) {
  uint8_t u8 = 0xAA;
  uint16_t u16 = 0xAAAA;
  uint32_t u32 = 0xAAAAAAAA;
  int ok = 0;
  int64_t v = 0;
  switch (width) {
    case 1: ok = atOffset ? GetU8Addr(fd, 0, &u8) : GetU8(fd, &u8); v = u8; break;
    case 2: ok = atOffset ? GetU16Addr(fd, 0, &u16) : GetU16(fd, &u16); v = u16; break;
    case 3: ok = atOffset ? GetU24Addr(fd, 0, &u32) : GetU24(fd, &u32); v = u32; break;
    case 4: ok = atOffset ? GetU32Addr(fd, 0, &u32) : GetU32(fd, &u32); v = u32; break;
  }
  if (!ok) {
    EXPECT_EQ(v, 0) << "a failed integer read leaves 0";
  }
  return ok ? v : -1;
}

TEST(TypedReads, IntegersAreLittleEndianInBothForms) {
  struct Case {
    Bytes bytes;
    int width;
    int64_t sequential;
    int64_t atOffset;
    const char* warning;
  } cases[] = {
      {{0x01, 0x02, 0x03, 0x04}, 4, 0x04030201, 0x04030201, ""},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 4, 0xFFFFFFFF, 0xFFFFFFFF, ""},
      {{0x01, 0x02, 0x03}, 3, 0x030201, 0x030201, ""},
      {{0xFF, 0xFF}, 2, 65535, 65535, ""},
      {{0x34, 0x12}, 2, 0x1234, 0x1234, ""},
      {{0x80}, 1, 0x80, 0x80, ""},
      // One byte short: the sequential read fails; the read at an offset
      // succeeds because its refill found bytes, the missing one reads as 0.
      {{0x01, 0x02, 0x03}, 4, -1, 0x030201, ""},
      {{}, 1, -1, -1, "WARNING: ReadCache(): read (addr=0) returned ERROR!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", " << c.bytes.size() << " bytes");
    OpenFile f(c.bytes);
    EXPECT_EQ(ReadInt(f.Fd(), c.width, false), c.sequential);
    CaptureStderr();
    EXPECT_EQ(ReadInt(f.Fd(), c.width, true), c.atOffset);
    EXPECT_EQ(GetCapturedStderr(), c.warning);
  }
}

TEST(TypedReads, SequentialReadsContinueAtThePosition) {
  OpenFile f(ByteWriter().U8(7).U16(0x1234).U24(0x56789A).U32(0xDEADBEEF).F64(-2.25).U8(9).Data());
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  double d = 0;
  EXPECT_EQ(GetU8(f.Fd(), &u8), 1);
  EXPECT_EQ(u8, 7);
  EXPECT_EQ(GetU16(f.Fd(), &u16), 1);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(GetU24(f.Fd(), &u32), 1);
  EXPECT_EQ(u32, 0x56789Au);
  EXPECT_EQ(GetU32(f.Fd(), &u32), 1);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(GetF8(f.Fd(), &d), 1);
  EXPECT_EQ(d, -2.25);
  // Only one byte left: the double read fails and leaves its output alone.
  EXPECT_EQ(GetF8(f.Fd(), &d), 0);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(GetU8(f.Fd(), &u8), 0);
  EXPECT_EQ(u8, 0);
}

TEST(TypedReads, DoublesAtAnOffsetAndTheirFailures) {
  OpenFile f(ByteWriter().U8(0).F64(48.5).Data());
  double d = 0;
  EXPECT_EQ(GetF8Addr(f.Fd(), 1, &d), 1);
  EXPECT_EQ(d, 48.5);
  d = 3.0;
  CaptureStderr();
  EXPECT_EQ(GetF8Addr(f.Fd(), 9, &d), 0);
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=9) returned ERROR!\n");
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(GetF8Addr(-1, 0, &d), 0);
  EXPECT_EQ(d, 3.0);
}

TEST(TypedReads, OffsetFormNeedsACacheAndADescriptor) {
  OpenFile f({1, 2, 3, 4}, /*withCache=*/false);
  uint32_t v = 9;
  uint8_t b = 9;
  CaptureStderr();
  EXPECT_EQ(GetU32Addr(f.Fd(), 0, &v), 0);  // no uncached fallback
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(GetU8Addr(-1, 0, &b), 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(GetU8(-1, &b), 0);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(GetLineAddr, ReadsNulTerminatedTexts) {
  std::string long300(300, 'x');
  for (size_t i = 0; i < long300.size(); i++) long300[i] = static_cast<char>('a' + i % 26);
  OpenFile f(ByteWriter().Text("abc").Text("").Text(long300).U8('q').Data());
  const char* text = nullptr;
  EXPECT_EQ(GetLineAddr(f.Fd(), 0, &text), 4);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(GetLineAddr(f.Fd(), 4, &text), 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetLineAddr(f.Fd(), 5, &text), 301);
  EXPECT_EQ(std::string(text), long300.substr(0, 255));
  EXPECT_EQ(GetLineAddr(f.Fd(), 5, nullptr), 301);

  // The last text has no NUL: it ends with the file, after the read warning.
  CaptureStderr();
  EXPECT_EQ(GetLineAddr(f.Fd(), 306, &text), 1);
  EXPECT_STREQ(text, "q");
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=133) returned ERROR!\n");

  CaptureStderr();
  EXPECT_EQ(GetLineAddr(f.Fd(), 307, &text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=133) returned ERROR!\n");

  EXPECT_EQ(GetLineAddr(f.Fd(), kNoAddress, &text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetLineAddr(-1, 0, &text), 0);
  EXPECT_STREQ(text, "");
}

TEST(GetLineAddr, TextAcrossTheWindowEdgeIsRefilledBehindIt) {
  // The first read brings the window to 0 and the file's first 64 KiB into
  // memory; the text runs on past them, where the window is refilled.
  ByteWriter w;
  w.PadTo(65528).Text("twenty characters...");
  OpenFile f(w.Data());
  uint8_t b;
  ASSERT_EQ(GetU8Addr(f.Fd(), 0, &b), 1);
  const char* text = nullptr;
  EXPECT_EQ(GetLineAddr(f.Fd(), 65528, &text), 21);
  EXPECT_STREQ(text, "twenty characters...");
  EXPECT_EQ(f.Slot(1)->first, 65536u);
}

TEST(GetLineAddr, WithoutACacheReadsNothing) {
  OpenFile f(ByteWriter().Text("abc").Data(), /*withCache=*/false);
  const char* text = nullptr;
  EXPECT_EQ(GetLineAddr(f.Fd(), 0, &text), 0);
  EXPECT_STREQ(text, "");
}

TEST(GetLine16, KeepsTheLowByteOfEachCompleteUnit) {
  struct Case {
    Bytes bytes;
    int count;
    std::string text;
  } cases[] = {
      {{0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, 3, "AB"},
      {{0x41, 0x01, 0x00, 0x01}, 2, "A"},  // a low byte 0 ends the text whatever the high byte
      {{0x41, 0x00, 0x42}, 1, "A"},        // the file ends inside a unit
      {{0x48, 0x00, 0x69, 0x00, 0x00, 0x00}, 3, "Hi"},
      {{0xE4, 0x00, 0x00, 0x00}, 2, "\xE4"},
      {{0x00, 0x00}, 1, ""},
      {{0x00}, 0, ""},
      {{}, 0, ""},
  };
  for (const Case& c : cases) {
    OpenFile f(c.bytes, /*withCache=*/false);
    const char* text = nullptr;
    EXPECT_EQ(GetLine16(f.Fd(), &text), c.count) << c.text;
    EXPECT_EQ(std::string(text), c.text);
  }
}

TEST(GetLine16, LongTextIsCutButConsumedToItsTerminator) {
  std::string long300(300, 'y');
  ByteWriter w;
  w.Text16(long300).Text16("next");
  OpenFile f(w.Data(), /*withCache=*/false);
  const char* text = nullptr;
  EXPECT_EQ(GetLine16(f.Fd(), &text), 301);
  EXPECT_EQ(std::string(text), std::string(255, 'y'));
  EXPECT_EQ(GetLine16(f.Fd(), nullptr), 5);
  EXPECT_EQ(GetLine16(f.Fd(), &text), 0);
  EXPECT_STREQ(text, "");
}

// Sequential reads come in blocks of 64 KiB; after one odd byte a unit
// straddles the end of the first block.
TEST(GetLine16, UnitAcrossTheReadBlocks) {
  ByteWriter w;
  w.U8(7).Text16(std::string(32763, 'y')).Text16("boundary").Text16("after");
  OpenFile f(w.Data(), /*withCache=*/false);
  uint8_t b = 0;
  ASSERT_EQ(GetU8(f.Fd(), &b), 1);
  const char* text = nullptr;
  EXPECT_EQ(GetLine16(f.Fd(), &text), 32764);
  EXPECT_EQ(GetLine16(f.Fd(), &text), 9);
  EXPECT_STREQ(text, "boundary");
  EXPECT_EQ(GetLine16(f.Fd(), &text), 6);
  EXPECT_STREQ(text, "after");
  EXPECT_EQ(GetLine16(f.Fd(), &text), 0);
}

TEST(GetBitsAddr, ReadsLeastSignificantBitFirst) {
  struct Case {
    uint32_t byteAddr;
    uint32_t bitOffset;
    int width;
    uint32_t value;
  } cases[] = {
      {0, 4, 6, 53},  // 0x5A 0x03: 0x35A >> 4, six bits
      {0, 0, 8, 0x5A},
      {1, 0, 2, 3},
      {0, 12, 4, 0},
      {0, 0, 32, 0xA4C3035A},
      {0, 3, 32, 0xD498606B},  // spans five bytes
      {2, 7, 9, 0x149},
      {1, 13, 17, 0x1F526},
      {0, 0, 0, 0},
      {0, 0, -3, 0},
  };
  OpenFile f({0x5A, 0x03, 0xC3, 0xA4, 0x7E, 0x01});
  for (const Case& c : cases) {
    uint32_t v = 0xAAAAAAAA;
    EXPECT_EQ(GetBitsAddr(f.Fd(), nullptr, c.byteAddr, c.bitOffset, c.width, &v), 1) << c.width;
    EXPECT_EQ(v, c.value) << c.byteAddr << "/" << c.bitOffset << "/" << c.width;
  }
  // A null slot means slot 0; slot 1 stays as it was.
  EXPECT_EQ(f.Slot(0)->valid, 1);
  EXPECT_EQ(f.Slot(1)->valid, 0);
}

TEST(GetBitsAddr, FailuresReturnMinusOne) {
  OpenFile f({0x5A, 0x03});
  uint32_t v = 0xAAAAAAAA;
  CaptureStderr();
  EXPECT_EQ(GetBitsAddr(f.Fd(), nullptr, 0, 0, 33, &v), -1);
  EXPECT_EQ(v, 0u);
  v = 7;
  EXPECT_EQ(GetBitsAddr(-1, f.Slot(0), 0, 0, 8, &v), -1);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(GetCapturedStderr(), "");

  OpenFile uncached({0x5A}, /*withCache=*/false);
  EXPECT_EQ(GetBitsAddr(uncached.Fd(), nullptr, 0, 0, 8, &v), -1);

  // Bits 4 to 19: the third byte lies beyond the end; the bits gathered
  // before it stay in the value.
  CaptureStderr();
  EXPECT_EQ(GetBitsAddr(f.Fd(), nullptr, 0, 4, 16, &v), -1);
  EXPECT_EQ(GetCapturedStderr(),
            "WARNING: ReadCache(): read (addr=2) returned ERROR!\n"
            "ERROR: GetBitsAddr(): byteAddr(2) not in [0..0]\n");
  EXPECT_EQ(v, 0x35u);
}

TEST(GetBitsAddr, UsesTheGivenSlot) {
  OpenFile f({0x00, 0xF0});
  CacheSlot own{};
  uint32_t v = 0;
  EXPECT_EQ(GetBitsAddr(f.Fd(), &own, 1, 4, 4, &v), 1);
  EXPECT_EQ(v, 0xFu);
  EXPECT_EQ(own.valid, 1);
  EXPECT_EQ(own.first, 1u);
  EXPECT_EQ(own.last, 1u);
  EXPECT_EQ(f.Slot(0)->valid, 0);
}

}  // namespace
