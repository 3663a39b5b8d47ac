#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/run_tool.h"
#include "writer/map_writer.h"

namespace {

using writer::Bytes;
using writer::PatternPixels;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Header, three described scale records (the others stay zero), one fixed
// icon and two page entries. The scales block follows the header at 0x130,
// the pixels of scale 1 and 2 follow its records at 0x330 and 0x360, and
// the page block follows the last fixed icon at 0x8698.
writer::MapFileDesc DumpFixture() {
  writer::MapFileDesc d = writer::MapWithOrigin(8.5, 47.25, 47.0);
  d.version = 0x0102;
  d.subVersion = 3;
  d.subName = "Test map";
  d.double4 = -1.5;
  d.double5 = -std::numeric_limits<double>::quiet_NaN();  // without its sign on every system
  d.double13 = 123.456;
  d.long1 = 0x11111111;
  d.long2 = 2;
  d.long3 = 0xFFFFFFFF;
  d.long6 = 6;
  d.long7 = 7;
  d.long8 = 0x80000008;
  d.scalesElems = 5;  // the block has 24 records all the same
  d.fileLen = 0x80000000;
  d.scalesTitle = "Scales";
  d.scales = {
      {1, 0x10, 0xABCDEF01, 2, PatternPixels(8, 2, 0x00), {}},
      {2, 0x20, 0, 1, PatternPixels(8, 1, 0x40), {}},
      {3, 0x30, 0, 0, {}, 0x100000},  // data beyond the end of the file
  };
  d.fixedIcons = {{4, 3, PatternPixels(4, 3, 0x80)}};
  d.pagesTitle = "Pages";
  d.pages = {
      {0x12, {1, 0x22, 0x333, 0xFFFF}, {5, 0x66, 0x777, 0x8888, 0x99999, 0xAAAAAA, 0xBBBBBBB, 0, 1, 0x12345, 0xFFFFFFFF}},
      {0xABCDE, {}, {}},
  };
  return d;
}

const char kOpener[] = "-- xxx -----------------------------------------------------------------\n";
const char kRule[] = "------------------------------------------------------------------------\n";

std::string ExpectedHeader() {
  return std::string(kOpener) + "Header:       \n" + kRule +
         "Magic:        'VTMP'\n"
         "Version:      0102\n"
         "SubVersion:   0003\n"
         "SubName:      'Test map'\n"
         "File Len:     80000000, -2147483648\n"
         "Scales Addr:  00000130\n"
         "Scales Elems: 5 = 5\n"
         "Pages Addr:   00008698\n"
         "Pages Elems:  2 = 2\n"
         "\n"
         "Long1:        11111111\n"
         "Long2:        00000002\n"
         "Long3:        ffffffff\n"
         "Long4:        00000000\n"
         "\n"
         "Long6:        00000006\n"
         "Long7:        00000007\n"
         "Long8:        80000008\n"
         "\n"
         "Double2:       8.500000000000\n"
         "Double3:       47.250000000000\n"
         "Double4:      -1.500000000000\n"
         "Double5:       nan\n"
         "Double6:       0.000000000000\n"
         "Double7:       0.000000000000\n"
         "Double8:       0.000000000000\n"
         "Double9:       0.000000000000\n"
         "Double10:      0.000000000000\n"
         "Double11:      0.000000000000\n"
         "Double12:      47.000000000000\n"
         "\n"
         "Double13:      123.456000000000\n"
         "Double14:      0.000000000000\n"
         "Double15:      0.000000000000\n"
         "Double16:      0.000000000000\n"
         "\n";
}

std::string ExpectedScales() {
  std::string s = std::string("\n") + kOpener + "00000130: Scales\n" + kRule +
                  "00000001 00000010 abcdef01 00000002 00000200 --> 03020100 07060504 0b0a0908 0f0e0d0c\n"
                  "00000002 00000020 00000000 00000001 00000230 --> 43424140 47464544 4b4a4948 4f4e4d4c\n"
                  "00000003 00000030 00000000 00000000 00100000 --> 00000000 00000000 00000000 00000000\n";
  // An empty record points at the block itself: its values are the title's bytes.
  for (int i = 3; i < 24; i++) {
    s += "00000000 00000000 00000000 00000000 00000000 --> 6c616353 00007365 00000000 00000000\n";
  }
  return s;
}

std::string ExpectedIconLines() {
  std::string s = "MapIcon2_01.ppm: cols = 4, rows = 3\n";
  for (int j = 2; j <= 15; j++) s += "MapIcon2_" + std::string(j < 10 ? "0" : "") + std::to_string(j) + ".ppm: cols = 0, rows = 0\n";
  return s;
}

TEST(MapDump, WholeReportAndIcons) {
  TempDir dir;
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.map"), writer::BuildMapFile(DumpFixture())));
  ToolRun r = RunNavdump({"-file", "wce_a.map", "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  std::string pages = std::string(kOpener) + "008698: Pages\n" + kRule +
                      "0012    1   22  333 ffff      5     66 000777 008888 099999 aaaaaa bbbbbbb 000000      1  12345 ffffffff\n"
                      "abcde    0    0    0    0      0      0 000000 000000 000000 000000 000000 000000      0      0      0\n";
  EXPECT_EQ(r.out, TextModeBytes(ExpectedHeader() + ExpectedScales() + pages));
  // The four values of the third scale record lie past the end of the file.
  std::string warnings;
  for (const char* a : {"100130", "100134", "100138", "10013c"}) {
    warnings += std::string("WARNING: ReadCache(): read (addr=") + a + ") returned ERROR!\n";
  }
  EXPECT_EQ(r.err, TextModeBytes(warnings + ExpectedIconLines()));

  // Row r of an icon is the r-th group of 3 * cols bytes from its first byte.
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_01.ppm")), "P6\n8 2\n255\n" + Str(PatternPixels(8, 2, 0x00)));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_02.ppm")), "P6\n8 1\n255\n" + Str(PatternPixels(8, 1, 0x40)));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_03.ppm")), "P6\n8 0\n255\n");
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_01.ppm")), "P6\n4 3\n255\n" + Str(PatternPixels(4, 3, 0x80)));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_24.ppm")), "P6\n8 0\n255\n");
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_15.ppm")), "P6\n0 0\n255\n");
}

TEST(MapDump, NoPageEntries) {
  TempDir dir;
  writer::MapFileDesc d = DumpFixture();
  d.pages.clear();
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.map"), writer::BuildMapFile(d)));
  ToolRun r = RunNavdump({"-file", "wce_a.map", "dump"}, dir.Path());
  std::string tail = TextModeBytes(std::string(kOpener) + "008698: Pages\n" + kRule);
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_NE(r.out.find(TextModeBytes("Pages Elems:  0 = 0\n")), std::string::npos);
}

// Icons too wide or too tall are skipped, their stderr line still printed.
// The scales block lies behind the fixed icons, so their data offsets wrap.
TEST(MapDump, IconLimitsAndWrappedOffsets) {
  TempDir dir;
  writer::MapFileDesc d;
  d.scalesAddr = 0x9000;
  d.scales = {{0, 0, 0, 4097, {}, {}}, {0, 0, 0, 4096, {}, {}}};
  d.fixedIcons = {{65, 1, {}}, {2, 2, PatternPixels(2, 2, 0x10)}, {1, 4097, {}}, {64, 1, PatternPixels(64, 1, 0)}};
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.map"), writer::BuildMapFile(d)));
  ASSERT_TRUE(writer::WriteFile(dir.File("MapIcon2_01.ppm"), {'o', 'l', 'd'}));
  ToolRun r = RunNavdump({"-file", "wce_a.map", "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(TextModeBytes("MapIcon2_01.ppm: cols = 65, rows = 1\n")), std::string::npos);
  EXPECT_NE(r.err.find(TextModeBytes("MapIcon2_03.ppm: cols = 1, rows = 4097\n")), std::string::npos);

  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_01.ppm")), "old");  // skipped, not truncated
  EXPECT_FALSE(FileExists(dir.File("MapIcon2_03.ppm")));
  EXPECT_FALSE(FileExists(dir.File("MapIcon1_01.ppm")));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_02.ppm")).size(), std::string("P6\n8 4096\n255\n").size() + 4096 * 24);
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_02.ppm")), "P6\n2 2\n255\n" + Str(PatternPixels(2, 2, 0x10)));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_04.ppm")), "P6\n64 1\n255\n" + Str(PatternPixels(64, 1, 0)));
}

// A file cut inside the pixels of the first scale icon: what is missing
// reads as zeros, in the report and in the images.
TEST(MapDump, TruncatedFile) {
  TempDir dir;
  Bytes full = writer::BuildMapFile(DumpFixture());
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.map"), Bytes(full.begin(), full.begin() + 0x340)));
  ToolRun r = RunNavdump({"-file", "wce_a.map", "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);

  std::string scales = ExpectedScales();
  size_t second = scales.find("00000002 00000020");
  scales.replace(scales.find("43424140 47464544 4b4a4948 4f4e4d4c", second), 35,
                 "00000000 00000000 00000000 00000000");
  std::string pages = std::string(kOpener) + "008698: \n" + kRule;
  for (int i = 0; i < 2; i++) {
    pages += "0000    0    0    0    0      0      0 000000 000000 000000 000000 000000 000000      0      0      0\n";
  }
  EXPECT_EQ(r.out, TextModeBytes(ExpectedHeader() + scales + pages));
  EXPECT_NE(r.err.find(TextModeBytes("MapIcon2_01.ppm: cols = 0, rows = 0\n")), std::string::npos);

  // Row 0 keeps the 16 bytes that are left of it; row 1 is gone.
  Bytes first = PatternPixels(8, 2, 0x00);
  std::fill(first.begin() + 16, first.end(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_01.ppm")), "P6\n8 2\n255\n" + Str(first));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon1_02.ppm")), "P6\n8 1\n255\n" + std::string(24, '\0'));
  EXPECT_EQ(ReadFileBytes(dir.File("MapIcon2_01.ppm")), "P6\n0 0\n255\n");
}

// A file cut inside the fourth short of the first page entry: the fields
// before the cut keep their values, the cut one and all after it read as 0,
// each read past the end warning as it comes.
TEST(MapDump, FileCutInsidePageEntries) {
  TempDir dir;
  Bytes full = writer::BuildMapFile(DumpFixture());
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.map"), Bytes(full.begin(), full.begin() + 0x86b8 + 11)));
  ToolRun r = RunNavdump({"-file", "wce_a.map", "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  std::string pages = std::string(kOpener) + "008698: Pages\n" + kRule +
                      "0012    1   22  333    0      0      0 000000 000000 000000 000000 000000 000000      0      0      0\n"
                      "0000    0    0    0    0      0      0 000000 000000 000000 000000 000000 000000      0      0      0\n";
  EXPECT_EQ(r.out, TextModeBytes(ExpectedHeader() + ExpectedScales() + pages));
  // The short that straddles the end (0x86c2) reads one byte and warns not;
  // every read after it finds no byte at all.
  std::string warnings;
  for (const char* a : {"86c4", "86c8", "86cc", "86d0", "86d4", "86d8", "86dc", "86e0", "86e4", "86e8", "86ec",
                        "86f0", "86f4", "86f6", "86f8", "86fa", "86fc", "8700", "8704", "8708", "870c", "8710",
                        "8714", "8718", "871c", "8720", "8724"}) {
    warnings += std::string("WARNING: ReadCache(): read (addr=") + a + ") returned ERROR!\n";
  }
  const std::string icons = TextModeBytes(ExpectedIconLines());
  ASSERT_NE(r.err.find(icons), std::string::npos);
  EXPECT_EQ(r.err.substr(r.err.find(icons) + icons.size()), TextModeBytes(warnings));
}

TEST(MapDump, NoMapFoundPrintsNothing) {
  TempDir dir;
  // The VTMP magic sends the dump to the map reader, but under this name no
  // sibling with a map extension exists. The empty name must not become
  // ".map" and open a stray file of that name.
  ASSERT_TRUE(writer::WriteFile(dir.File("wce_a.bin"), writer::BuildMapFile(DumpFixture())));
  ASSERT_TRUE(writer::WriteFile(dir.File(".map"), writer::BuildMapFile(DumpFixture())));
  ToolRun r = RunNavdump({"-file", "wce_a.bin", "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(FileExists(dir.File("MapIcon1_01.ppm")));
}

}  // namespace
