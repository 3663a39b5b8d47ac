/*
 * Tests how VTTB_Open reads a map file built by the writer: the header fields, the 51 table
 * descriptors and their addresses, and table values. It also checks that VttbCalcTabMinMax fills
 * min and max only when called, which names the .tab extension rule accepts, and that files of any
 * content still open. Expected offsets are read straight from the written bytes with U32At, so
 * they follow the writer's layout.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_system.h"
#include "support/tab_fixture.h"

namespace {

using writer::TabFile;

// Reads a little-endian 32-bit value; the cast on the top byte keeps the shift by 24 out of the
// sign bit of int.
uint32_t U32At(const writer::Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Two cities, one postcode, two streets with one POI each, and table 11 forced to hold 7 and
// 0xFFFFFFFF to test a full-range value.
TabFile SmallTown() {
  TabFile f;
  f.version = 0x0102;
  f.subVersion = 0x0304;
  f.subName = "Demo Land";
  f.int1 = 0x11;
  f.int2 = 0x22;
  f.int3 = 0x33;
  f.poiDataLen = 0x1234;
  f.data1Addr = 0x5678;
  f.cities = {"Bergdorf", "Talheim"};
  f.plzs = {"12345"};
  f.cityPlz = {{0, 0, 0, 0}, {1, 1, 0, 0}};
  f.streets = {{"Hauptstrasse", writer::kTabNone, 0, {}, {}, {writer::PoiItem(1)}, {}},
               {"Ring", writer::kTabNone, 1, {}, {}, {writer::PoiItem(2)}, {}}};
  f.pois = {{{0}}, {{1}}};
  f.overrides[11].values = std::vector<uint32_t>{7, 0xFFFFFFFF};
  return f;
}

TEST(TabFile, ReadsHeaderAndIndex) {
  TempDir dir;
  TabFile f = SmallTown();
  writer::Bytes bytes = writer::BuildTabFile(f);
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  const VttbHeader& h = tab->header;
  EXPECT_STREQ(h.magic, "VTTB");
  EXPECT_EQ(h.version, 0x0102);
  EXPECT_EQ(h.subVersion, 0x0304);
  EXPECT_STREQ(h.subName, "Demo Land");
  EXPECT_EQ(h.int1, 0x11);
  EXPECT_EQ(h.int2, 0x22);
  EXPECT_EQ(h.int3, 0x33);
  EXPECT_EQ(h.fileLen, bytes.size());
  EXPECT_EQ(h.poiDataLen, 0x1234u);
  EXPECT_EQ(h.data1Addr, 0x5678u);
  EXPECT_EQ(tab->fileSize, bytes.size());

  // Descriptors 11 and 19 are 8 bytes long: 12 lies at 396, 20 at 488, 50
  // at 848, and the first table right behind the index at 860.
  VtxbTab* t = tab->tabs->tabs;
  // The index holds exactly 51 descriptors, numbered 0 to 50.
  ASSERT_EQ(tab->tabs->count, 51);
  EXPECT_EQ(t[0].addr, 860u);
  EXPECT_EQ(t[12].addr, U32At(bytes, 396));
  EXPECT_EQ(t[20].addr, U32At(bytes, 488));
  EXPECT_EQ(t[50].addr, U32At(bytes, 848));
  EXPECT_EQ(t[50].bitsOrLen, U32At(bytes, 856));
  EXPECT_NE(t[20].addr, 0u);
  EXPECT_EQ(t[11].elems, 2u);
  EXPECT_EQ(t[11].bitsOrLen, 32u);
  EXPECT_EQ(t[19].elems, 0u);
  EXPECT_EQ(t[19].bitsOrLen, 0u);
  uint32_t v = 0;
  // Reads element 1 of table 11 through the open file descriptor; it must come back as the full
  // 32-bit value.
  EXPECT_TRUE(VtxbTabGetVal(tab->fd, tab->tabs, 11, 1, &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(t[4].elems, 2u);
  EXPECT_EQ(t[24].elems, 2u);

  // Right after opening, min and max are still 0 for every table.
  for (int n = 0; n < 51; n++) {
    EXPECT_EQ(t[n].min, 0u) << n;
    EXPECT_EQ(t[n].max, 0u) << n;
  }
  EXPECT_EQ(VttbCalcTabMinMax(tab.get()), 1);
  EXPECT_EQ(t[11].min, 7u);  // table 11: 7 and 0xFFFFFFFF
  EXPECT_EQ(t[11].max, 0xFFFFFFFFu);
  EXPECT_EQ(t[10].min, 1u);  // one value per city: 1, 2
  EXPECT_EQ(t[10].max, 2u);
  EXPECT_EQ(t[19].min, 0u);  // no elements: both 0
  EXPECT_EQ(t[19].max, 0u);
}

TEST(TabFile, ExtensionRuleIgnoresCase) {
  TempDir dir;
  // A directory named "maps.tab" lets the "maps.tab/plain" case check that only the last path
  // component is tested for the extension.
  std::filesystem::create_directories(dir.File("maps.tab"));
  writer::Bytes bytes = writer::BuildTabFile(SmallTown());
  struct Case {
    std::string file;    // what exists
    std::string given;   // what VTTB_Open is given
    bool opens;
    std::string opened;  // fileName of the handle
  } cases[] = {
      {"upper.TAB", "upper.TAB", true, "upper.TAB"},
      {"lower.tab", "lower", true, "lower.tab"},
      {"mixed.Tab", "mixed.Tab", true, "mixed.Tab"},
      {"maps.tab/plain", "maps.tab/plain", true, "maps.tab/plain"},
      // Where file names ignore case, "other.tab" is that same file.
      {"other.TAB", "other", kFileNamesIgnoreCase, "other.tab"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writer::WriteFile(dir.File(c.file), bytes));
    // TabPtr takes ownership of the handle, and a null handle means the name was refused or not
    // found.
    TabPtr tab(VTTB_Open(dir.File(c.given).c_str(), stderr));
    EXPECT_EQ(static_cast<bool>(tab), c.opens) << c.given;
    if (tab) {
      EXPECT_EQ(std::string(tab->fileName), dir.File(c.opened)) << c.given;
    }
  }
}

// VTTB_Open accepts content that is not a VTTB file: the magic is whatever the first four bytes
// are, and short files leave the fields and all descriptors zero.
TEST(TabFile, AnyFileOpens) {
  TempDir dir;
  struct Case {
    writer::Bytes bytes;
    const char* magic;
  } cases[] = {
      {{'X', 'Y', 'Z', 'W', 1, 0}, "XYZW"},
      {{'V', 'T'}, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writer::WriteFile(dir.File("odd.tab"), c.bytes));
    testing::internal::CaptureStderr();
    TabPtr tab(VTTB_Open(dir.File("odd.tab").c_str(), stderr));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tab);
    EXPECT_STREQ(tab->header.magic, c.magic);
    // The version comes from the two bytes after the magic, so {1, 0} gives 1 and a 2-byte file
    // gives 0.
    EXPECT_EQ(tab->header.version, c.bytes.size() > 5 ? 1 : 0);
    for (int n = 0; n < 51; n++) EXPECT_EQ(tab->tabs->tabs[n].elems, 0u);
  }
  // A missing file and a null name both give null, and closing null is accepted.
  EXPECT_EQ(VTTB_Open(dir.File("missing.tab").c_str(), stderr), nullptr);
  EXPECT_EQ(VTTB_Open(nullptr, stderr), nullptr);
  VTTB_Close(nullptr);
}

}  // namespace
