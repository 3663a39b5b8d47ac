// The printers of the value, name and reference tables, one section at a
// time, on files whose tables the overrides shape or break.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "support/tab_dump.h"
#include "support/tab_fixture.h"
#include "vttb/dump.h"

namespace {

using writer::Bytes;
using writer::TabFile;
using writer::TabTableOverride;

// What a printer writes on the handle's stream.
std::string Print(const TempDir& dir, VttbHandle* h, const std::function<void()>& printer) {
  std::string path = dir.File("section.txt");
  FILE* out = std::fopen(path.c_str(), "w+b");
  if (!out) return "<no file>";
  FILE* saved = h->out;
  h->out = out;
  printer();
  h->out = saved;
  std::fclose(out);
  return ReadFileBytes(path);
}

TEST(TabDumpTables, PlainValuesAtEveryWidth) {
  struct Case {
    uint32_t bits;       // packed width
    uint32_t bitsOrLen;  // as the index says
    std::vector<uint32_t> values;
    const char* format;  // the value format for this width
  };
  const Case cases[] = {
      {3, 3, {5, 0, 7}, "%01x"},
      {8, 8, {0x10, 0xff}, "%02x"},
      {12, 12, {0xabc, 1}, "%03x"},
      {20, 20, {0x12345, 0xfffff, 1}, "%05x"},
      {32, 32, {0x80000000u, 0xffffffffu, 0}, "%08x"},
      {32, 33, {7, 0x1234}, "%08x"},  // wider than 32: read as 32-bit values
  };
  for (const Case& c : cases) {
    TabFile f;
    f.overrides[1].values = c.values;
    f.overrides[1].bits = c.bits;
    f.overrides[1].bitsOrLen = c.bitsOrLen;
    TempDir dir;
    Bytes bytes = writer::BuildTabFile(f);
    TabPtr tab = OpenTab(dir, f);
    ASSERT_TRUE(tab);
    std::string rows;
    uint32_t lo = 0xffffffffu;
    uint32_t hi = 0;
    for (size_t i = 0; i < c.values.size(); i++) {
      rows += Fmt("    %04x: ", static_cast<unsigned>(i)) + Fmt(c.format, c.values[i]) + "\n";
      lo = std::min(lo, c.values[i]);
      hi = std::max(hi, c.values[i]);
    }
    std::string minMax = "    Min1 = " + Fmt(c.format, lo) + ", Max1 = " + Fmt(c.format, hi) + "\n";
    EXPECT_EQ(Print(dir, tab.get(), [&] { VttbPrintTab(tab.get(), 1); }),
              TabSectionHead(bytes, 1) + rows + "    " + Hyphens(40) + "\n" + minMax)
        << c.bitsOrLen;
  }
}

TEST(TabDumpTables, PlainTablesWithoutValues) {
  // No elements or no width: no section at all. A first value beyond the
  // end of the file: the head, no rows, and the extremes as they start.
  TabFile f;
  f.overrides[1].values = std::vector<uint32_t>{};
  f.overrides[2].values = std::vector<uint32_t>{1, 2};
  f.overrides[2].bitsOrLen = 0;
  f.overrides[3].values = std::vector<uint32_t>{1, 2};
  f.overrides[3].bits = 20;
  f.overrides[3].addr = 0x10000;
  TempDir dir;
  Bytes bytes = writer::BuildTabFile(f);
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  EXPECT_EQ(Print(dir, tab.get(), [&] { VttbPrintTab(tab.get(), 1); }), "");
  EXPECT_EQ(Print(dir, tab.get(), [&] { VttbPrintTab(tab.get(), 2); }), "");
  testing::internal::CaptureStderr();
  std::string section = Print(dir, tab.get(), [&] { VttbPrintTab(tab.get(), 3); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(section, TabSectionHead(bytes, 3) + "    " + Hyphens(40) + "\n    Min1 = ffffffff, Max1 = 00000\n");
  EXPECT_NE(err.find("ERROR: GetBitsAddr(): byteAddr(65536)"), std::string::npos);
}

// Cities Aachen and Bonn (PLZ 52062), street Markt of type "Weg"; the
// overrides put broken references into every reference table.
TabFile Broken() {
  TabFile f;
  f.cities = {"Aachen", "Bonn"};
  f.plzs = {"52062"};
  f.cityPlz = {{0, 0, 0, 0}};
  f.types = {"Weg", "Gasse"};
  f.typeRecordLen = 4;  // "Gasse" fills its record without a NUL
  f.streets = {TabStreetOf("Markt", 0, {}, 0)};
  // Pool offsets: Aachen 0, Bonn 7, 52062 12, Markt 18; 33 bytes in all.
  // PLZ 1 has no name.
  f.overrides[4].values = std::vector<uint32_t>{1, 0, 999};
  f.overrides[10].values = std::vector<uint32_t>{1, 2, 0, 4};
  f.overrides[12].set = {{1, 0}};
  f.overrides[20].values = std::vector<uint32_t>{0, 1, 2, 3, 4};
  f.overrides[24].values = std::vector<uint32_t>{19, 0, 999};
  f.overrides[25].values = std::vector<uint32_t>{0, 1, 2, 3};
  f.overrides[26].values = std::vector<uint32_t>{0, 1, 2, 3, 4};
  f.overrides[22].values = std::vector<uint32_t>{1, 2, 0, 3};
  f.overrides[39].values = std::vector<uint32_t>{1, 2, 3};
  f.overrides[40].values = std::vector<uint32_t>{0, 1};
  return f;
}

TEST(TabDumpTables, NamesOfBrokenReferences) {
  TempDir dir;
  TabFile f = Broken();
  Bytes bytes = writer::BuildTabFile(f);
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  VttbHandle* h = tab.get();
  // A reference 0 shows the empty text; an offset the pool refuses shows
  // INVALID, also the offset ffffffff of a city whose name reference is 0.
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintBitNames(h, 4); }),
            TabSectionHead(bytes, 4) +
                "    0000:  0001  -->  'Aachen'\n"
                "    0001:  0000  -->  ''\n"
                "    0002:  03e7  -->  'INVALID'\n");
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab10(h, 10); }),
            TabSectionHead(bytes, 10) +
                "    0000:  000001 --> 000000 = 'Aachen'\n"
                "    0001:  000002 --> ffffffff = 'INVALID'\n"
                "    0002:  000000 --> ''\n"
                "    0003:  000004 --> ''\n\n");  // no fourth city in table 4
  // Entries: none, Aachen, the city without a name, the refused offset,
  // and a city beyond table 4.
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab20(h, 20, 4); }),
            TabSectionHead(bytes, 20) +
                "    0000:  000000 --> ''\n"
                "    0001:  000001 --> 000001 --> 'Aachen'\n"
                "    0002:  000002 --> 000000 --> ''\n"
                "    0003:  000003 --> 0003e7 --> 'INVALID'\n"
                "    0004:  000004 --> ''\n\n");
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab24(h, 24); }),
            TabSectionHead(bytes, 24) +
                "    0000:  000013 --> 'Markt'\n"
                "    0001:  000000 --> ''\n"
                "    0002:  0003e7 --> 'INVALID'\n\n");
  // Types: none, "Weg", "Gasse" cut to its record, and a record that does
  // not exist, which shows the empty text.
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab25(h, 25); }),
            TabSectionHead(bytes, 25) +
                "    0000:  000000 --> ''\n"
                "    0001:  000001 --> 'Weg'\n"
                "    0002:  000002 --> 'Gass'\n"
                "    0003:  000003 --> ''\n\n");
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab34(h, 34); }),
            TabSectionHead(bytes, 34) + "00  'Weg'\n01  'Gass'\n");
  // The chains of table 26 stop where a link is 0 or cannot be read.
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab26(h, 26); }),
            TabSectionHead(bytes, 26) +
                "    0000:  000000 --> \n"
                "    0001:  000001 --> 000000 --> 000001 --> 00000d --> '52062' \n"
                "    0002:  000002 --> 000001 --> 000001 --> 'Aachen' 000002 --> 000000 --> \n"
                "    0003:  000003 --> 000002 --> 000000 --> 000000 --> \n"
                "    0004:  000004 --> 000003 --> 0003e7 --> 'INVALID' 000003 --> \n\n");
  // Table 39 ends with table 40.
  EXPECT_EQ(Print(dir, h, [&] { VttbPrintTab39(h, 39); }),
            TabSectionHead(bytes, 39) + "    0000:  0001, 0\n    0001:  0002, 1\n\n");
}

}  // namespace
