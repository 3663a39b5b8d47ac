/*
 * Tests the category-table dump of a POI file. It checks the report PrintCatTable and PrintCatData
 * write for six-form and split-form categories, along with the global MINS and MAXS. It checks the
 * sorted name-reference list ReadCatTable builds and the record lengths Data1Length and
 * Data1LengthNear derive from it. It covers guards against unreadable reference widths and
 * oversized hex blocks, street lookups in a TAB file, and identical output with look-ahead
 * threads. Every test builds a PoiFileDesc and opens it through CatDumpFile, which loads the
 * process-wide tables the dump reads, then compares the report text.
 */
#include "vtpb/catdump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "access/lookahead.h"
#include "support/run_tool.h"
#include "support/stream_text.h"
#include "support/tab_fixture.h"
#include "support/poi_sample.h"
#include "vtpb/names.h"
#include "vtpb/strtree.h"
#include "writer/poi_data.h"
#include "writer/poi_text.h"

namespace {

using writer::PoiCategoryEntry;
using writer::PoiDataCategory;

// A POI file with texts and categories, opened with its report going to a
// temporary stream; the dump's process-wide tables are loaded for it and
// emptied again at the end.
class CatDumpFile {
 public:
  // dir_ is constructed before this body runs, so WritePoi can use it. The string index is freed
  // before it is read, clearing anything a previous test left, and gStrIdxTabRead marks it loaded.
  // The three name tables and the category table follow. If the open fails, nothing is loaded.
  explicit CatDumpFile(const writer::PoiFileDesc& d) {
    out_ = TempStream();
    h_ = VTPB_Open(WritePoi(dir_, writer::BuildPoiFile(d)).c_str(), out_);
    if (!h_) return;
    FreeStrIdxTab(&gStrIdxTab);
    ReadStrIdxTab(h_, &gStrIdxTab);
    gStrIdxTabRead = 1;
    ReadInfoTab(h_, kVtpbCatNameTab, kVtpbCatIconIdx, kVtpbCatNameIdx, &gCatInfo, "GER");
    ReadInfoTab(h_, kVtpbCompNameTab, kVtpbCompIconIdx, kVtpbCompNameIdx, &gCompInfo, "GER");
    ReadInfoTab(h_, kVtpbRestNameTab, kVtpbRestIconIdx, kVtpbRestNameIdx, &gRestInfo, "GER");
    ReadCatTable(h_, &gCatTable);
  }
  // Empties every global table again so the next test starts from none; because the tables are
  // shared, only one CatDumpFile may be alive at a time.
  ~CatDumpFile() {
    VtpbFreeCatTable(&gCatTable);
    VtpbFreeInfoTab(&gCatInfo);
    VtpbFreeInfoTab(&gCompInfo);
    VtpbFreeInfoTab(&gRestInfo);
    FreeStrIdxTab(&gStrIdxTab);
    gStrIdxTabRead = 0;
    VTPB_Close(h_);
    std::fclose(out_);
  }
  VtpbHandle* Handle() const { return h_; }
  // Returns everything written to the temporary stream so far, so a test reads it after the dump
  // call.
  std::string Report() const { return StreamText(out_); }

 private:
  TempDir dir_;
  FILE* out_;
  VtpbHandle* h_ = nullptr;
};

// Three name records, 18, 12 and 6 bytes long at offsets 0, 18 and 30 of a
// "Data1" of 36 bytes, and the names of two categories, a company and a
// restaurant.
writer::PoiFileDesc TextsFixture() {
  // The records lie 18, 12 and 6 bytes long at offsets 0, 18 and 30, giving the 1-based references
  // 1, 19 and 31.
  writer::PoiTextTables t = writer::EncodePoiTexts({
      {"Rathaus", "0711 123", "Marktplatz", "1"},
      {"Bahnhof", "", "Bahnhofstr", ""},
      {"Cafe", "", "", "12a"},
  });
  writer::PoiFileDesc d;
  d.languages = {"GER"};
  // According to the reports below, Named(1, 1) heads its section "Rathaus / Stadt" and Named(2,
  // 0, 1) heads it "Bahnhof / Bistro".
  d.catNames = {{{{"GER", "Rathaus"}}, 1, {}}, {{{"GER", "Bahnhof"}}, 2, {}}};
  d.compNames = {{{{"GER", "Stadt"}}, 0, {}}};
  d.restNames = {{{{"GER", "Bistro"}}, 0, {}}};
  d.data1.bytes = t.data1;
  d.data1.elems = t.data1Count;
  d.stringTable.bytes = t.stringTable;
  d.stringTable.elems = t.fragmentCount;
  d.stringIndexTable.bytes = t.stringIndex;
  d.stringIndexTable.elems = t.nodeCount;
  return d;
}

// 1-based name references of the three records.
constexpr uint32_t kRathaus = 1;
// Offset 18 of the second record plus one, as the references are 1-based.
constexpr uint32_t kBahnhof = 19;

void AddCategory(writer::PoiFileDesc* d, PoiCategoryEntry entry, const PoiDataCategory& data) {
  // The entry goes to AppendPoiData before it is stored, so the stored copy carries whatever
  // offsets that call set.
  writer::AppendPoiData(d->poiData, data, entry);
  d->categories.push_back(entry);
}

// Puts bytes between the coordinate records of the last category added and
// its address references.
void StrayBytesAfterRecords(writer::PoiFileDesc* d, const writer::Bytes& bytes) {
  PoiCategoryEntry& e = d->categories.back();
  // Inserting at Off3 shifts tables 3 and 4 back by the byte count. In PrintCatTable's six-form
  // case, 0x0c becomes 0x0e, the records table grows to 14 bytes, and the stray bytes show up as
  // "de ad".
  d->poiData.insert(d->poiData.begin() + e.Off3, bytes.begin(), bytes.end());
  e.Off3 += static_cast<uint32_t>(bytes.size());
  e.Off4 += static_cast<uint32_t>(bytes.size());
}

// A six-form category of two POIs, both naming the same record; its
// records are 1234 5678 9abc and 0001 0002 0003.
PoiDataCategory SixForm() {
  PoiDataCategory data;
  // A record holds the high 16 bits of each coordinate, then the low bytes of the second and first
  // coordinate: 0x1234bc and 0x56789a give 1234 5678 9abc. Address references 3 and 17 at 5 bits
  // pack as 3 + 17 * 32 = 0x223, printed as bytes 23 02.
  data.pois = {{0x1234bc, 0x56789a, 3, kRathaus}, {0x000103, 0x000200, 17, kRathaus}};
  data.bits3 = 5;
  data.bits4 = 8;
  return data;
}

// A split-form category: one row (north tile 3) over two tiles (east tiles
// 5 and 6) of one POI each; the first POI has no name.
PoiDataCategory SplitForm() {
  PoiDataCategory data;
  data.split = true;
  // Each coordinate is tile * 32768 plus an offset below 32768; table 2 lists the offsets 0001
  // 0002 and 7fff 0010. Address references 0x123 and 0xfff at 12 bits pack to 0xfff123, printed as
  // 23 f1 ff.
  data.pois = {{5 * 32768 + 1, 3 * 32768 + 2, 0x123, 0}, {6 * 32768 + 0x7fff, 3 * 32768 + 0x10, 0xfff, kBahnhof}};
  data.bits3 = 12;
  data.bits4 = 8;
  return data;
}

// A name reference is printed 0-based: kRathaus shows as 000000. Its length 18 runs up to the next
// referenced offset, which is 18.
const char kSixFormSection[] =
    "-- xxx -------------------------------------------------------------------------------------------\n"
    "Rathaus / Stadt\n"
    "CIdx Idx1 Idx2 FlgA t1p1 t1p2 nObj1  nObj2  Off1   Off2   Off3   nObj3  Bits3  Off4   nObj4  Bits4\n"
    "0001 0001 0000 0000 0000 0000 000002 000000 000000 000000 00000e 000002 000005 000010 000002 000008 \n"
    "--------------------------------------------------------------------------------------------------\n"
    "\n"
    "    Table 1: 000003a0: [000000..00000e] (00000e=14), 0x0002=2 Elems, Bits: 0x00=0\n"
    "    --- xxx ------------------------------------------------------------------------\n"
    "        1234 5678 9abc\n"
    "        0001 0002 0003\n"
    "        de ad \n"
    "        ---------------\n"
    "   MIN: 0001 0002 0003 \n"
    "   MAX: 1234 5678 9abc \n"
    "\n"
    "    Table 3: 000003ae: [00000e..000010] (000002=2), 0x0001=1 Elems, Bits: 0x05=5\n"
    "    --- xxx ------------------------------------------------------------------------\n"
    "        23 02 \n"
    "        -----------------------------------------------\n"
    "        000003 --> \n"
    "        000011 --> \n"
    "        -----\n"
    "   MIN: 000003 \n"
    "   MAX: 000011 \n"
    "\n"
    "    Table 4: 000003b0: [000010..000012] (000002=2), 0x0001=1 Elems, Bits: 0x08=8\n"
    "    --- xxx ------------------------------------------------------------------------\n"
    "        01 01 \n"
    "        -----------------------------------------------\n"
    "        000000  -(0x12=18)->  Rathaus - 1 - 0711 123 - Marktplatz\n"
    "        000000  -(0x12=18)->  Rathaus - 1 - 0711 123 - Marktplatz\n"
    "        -----\n"
    "   MIN: 000000 \n"
    "   MAX: 000000 \n"
    "\n"
    "\n";

}  // namespace

TEST(PrintCatTable, BothCoordinateFormsWithTheirColumnsAndTheGlobalMinMax) {
  writer::PoiFileDesc d = TextsFixture();
  AddCategory(&d, PoiCategoryEntry::Named(1, 1), SixForm());
  StrayBytesAfterRecords(&d, {0xde, 0xad});
  // Name reference 0 prints as ffffffff with no text. Bahnhof shows a length of 18, not 12,
  // because no reference points at offset 30: its record runs to the 36-byte end of Data1.
  AddCategory(&d, PoiCategoryEntry::Named(2, 0, 1), SplitForm());
  CatDumpFile f(d);
  ASSERT_NE(f.Handle(), nullptr);
  PrintCatTable(f.Handle(), &gCatTable, nullptr);
  // Only the six-form category, whose Off1 equals Off2, feeds MINS and
  // MAXS. The record of the last reference runs to the end of "Data1".
  EXPECT_EQ(f.Report(),
            "\n"
            "-----------------------------------------------------------------------------\n"
            "xxx: Categories: 0003d4, Total POIs: 4=4\n"
            "-----------------------------------------------------------------------------\n"
            "\n" +
                std::string(kSixFormSection) +
                "-- xxx -------------------------------------------------------------------------------------------\n"
                "Bahnhof / Bistro\n"
                "CIdx Idx1 Idx2 FlgA t1p1 t1p2 nObj1  nObj2  Off1   Off2   Off3   nObj3  Bits3  Off4   nObj4  Bits4\n"
                "0002 0000 0001 8000 0001 0002 000002 000000 000012 000024 00002c 000002 00000c 00002f 000002 000008 \n"
                "--------------------------------------------------------------------------------------------------\n"
                "\n"
                "    Table 1: 000003b2: [000012..000024] (000012=18), 0x0003=3 Elems, Bits: 0x00=0\n"
                "    --- xxx ------------------------------------------------------------------------\n"
                "        0003 0000 0002\n"
                "            0005 0000 0001\n"
                "            0006 0001 0001\n"
                "        --------------------\n"
                "   MIN: 03 05 000000 0001 \n"
                "   MAX: 03 06 000001 0002 \n"
                "\n"
                "    Table 2: 000003c4: [000024..00002c] (000008=8), 0x0002=2 Elems, Bits: 0x00=0\n"
                "    --- xxx ------------------------------------------------------------------------\n"
                "        0001 0002\n"
                "        7fff 0010\n"
                "        ----------\n"
                "   MIN: 0001 0002 \n"
                "   MAX: 7fff 0010 \n"
                "\n"
                "    Table 3: 000003cc: [00002c..00002f] (000003=3), 0x0001=1 Elems, Bits: 0x0c=12\n"
                "    --- xxx ------------------------------------------------------------------------\n"
                "        23 f1 ff \n"
                "        -----------------------------------------------\n"
                "        000123 --> \n"
                "        000fff --> \n"
                "        -----\n"
                "   MIN: 000123 \n"
                "   MAX: 000fff \n"
                "\n"
                "    Table 4: 000003cf: [00002f..000031] (000002=2), 0x0001=1 Elems, Bits: 0x08=8\n"
                "    --- xxx ------------------------------------------------------------------------\n"
                "        00 13 \n"
                "        -----------------------------------------------\n"
                "        ffffffff  -()->  \n"
                "        000012  -(0x12=18)->  Bahnhof -  -  - Bahnhofstr\n"
                "        -----\n"
                "   MIN: 000012 \n"
                "   MAX: ffffffff \n"
                "\n"
                "\n"
                "\n"
                "-- xxx -- minmax -------------------------------------------------------------------------------------------\n"
                "MINS: 000001 000002 000003 \n"
                "MAXS: 001234 005678 009abc \n"
                "\n");
}



TEST(PrintCatTable, WithoutSixFormCategoriesMinsAndMaxsStayEmpty) {
  writer::PoiFileDesc d = TextsFixture();
  AddCategory(&d, PoiCategoryEntry::Named(2, 0, 1), SplitForm());
  CatDumpFile f(d);
  ASSERT_NE(f.Handle(), nullptr);
  // The split-form category alone leaves both minmax rows without values.
  PrintCatTable(f.Handle(), &gCatTable, nullptr);
  std::string report = f.Report();
  const std::string tail =
      "-- xxx -- minmax -------------------------------------------------------------------------------------------\n"
      "MINS: \n"
      "MAXS: \n"
      "\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

TEST(ReadArray4Ptrs, SortsTheReferencesAndGivesEveryCopyItsRecordLength) {
  writer::PoiFileDesc d = TextsFixture();
  // Data1 is cut to 12 bytes. Nonzero references 5, 3, 3, 9 and 40 become the 0-based offsets 4,
  // 2, 2, 8 and 39, sorted to 2, 2, 4, 8, 39; the zero references are dropped.
  d.data1.bytes.resize(12);
  PoiDataCategory first;
  first.pois = {{0, 0, 0, 5}, {0, 0, 0, 3}, {0, 0, 0, 0}};
  first.bits4 = 6;
  PoiDataCategory second;
  second.pois = {{0, 0, 0, 3}, {0, 0, 0, 9}, {0, 0, 0, 40}};  // 40 lies beyond "Data1"
  second.bits4 = 6;
  AddCategory(&d, PoiCategoryEntry::Named(1), first);
  AddCategory(&d, PoiCategoryEntry::Named(2), second);
  CatDumpFile f(d);
  ASSERT_NE(f.Handle(), nullptr);
  ASSERT_EQ(gCatTable.refCount, 5);
  const uint32_t offsets[] = {2, 2, 4, 8, 39};
  for (int k = 0; k < 5; k++) EXPECT_EQ(gCatTable.refs[k].offset, offsets[k]) << k;
  const struct {
    uint32_t offset;
    int32_t length;
  } cases[] = {{2, 2}, {4, 4}, {8, 31}, {39, -27}, {3, -1}, {0, -1}, {0xffffffffu, -1}};
  // Each length reaches to the next distinct offset or to the end of Data1: 2→4 is 2, 8→39 is 31,
  // and 39→12 is -27. Offsets that no reference holds (3, 0 and 0xffffffff) give -1.
  for (const auto& c : cases) EXPECT_EQ(Data1Length(&gCatTable, c.offset), c.length) << c.offset;

  // A record that would end before it starts is listed without texts.
  uint32_t mins[kCatDataColumns], maxs[kCatDataColumns];
  int columns = 0;
  const VtpbCatDesc& desc = gCatTable.descs[1];
  // Prints table 4 of the second category: offsets 2, 8 and 39 appear with lengths 02 and 1f, and
  // 39 shows without text because its length is negative. The one column then spans 2 to 39.
  PrintCatData(f.Handle(), nullptr, 4, &desc, desc.Off4, desc.Off4 + desc.Len4, mins, maxs, &columns);
  std::string report = f.Report();
  EXPECT_NE(report.find("\n        000002  -(0x02=02)->  "), std::string::npos) << report;
  EXPECT_NE(report.find("\n        000008  -(0x1f=31)->  "), std::string::npos) << report;
  EXPECT_NE(report.find("\n        000027  -()->  \n"), std::string::npos) << report;
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(mins[0], 2u);
  EXPECT_EQ(maxs[0], 39u);
}

// The search from a hint finds what the search from the start finds, in
// whatever order the offsets are asked for.
TEST(Data1LengthNear, AgreesWithData1LengthWhereverTheHintLies) {
  std::vector<VtpbData1Ref> refs;
  for (uint32_t k = 0; k < 300; k++) {
    // Offsets 3k, plus 1 when k is a multiple of 7, rise strictly, so the list stays sorted. Every
    // 13th offset is added twice, and a last offset near the top of the range follows.
    const uint32_t offset = 3 * k + (k % 7 == 0 ? 1 : 0);
    refs.push_back({offset, static_cast<int32_t>(k % 11 + 1)});
    if (k % 13 == 0) refs.push_back({offset, static_cast<int32_t>(k % 11 + 1)});  // a shared record
  }
  refs.push_back({0xfffffffeu, 1});
  VtpbCatTable table{};
  table.refs = refs.data();
  table.refCount = static_cast<int32_t>(refs.size());
  std::vector<uint32_t> rising, falling, scattered;
  // 0..904 passes the largest offset of 897 and every gap between offsets; the two values at the
  // top probe the last reference and one past it.
  for (uint32_t v = 0; v < 905; v++) rising.push_back(v);
  rising.push_back(0xfffffffeu);
  rising.push_back(0xffffffffu);
  falling.assign(rising.rbegin(), rising.rend());
  for (uint32_t k = 0; k < 2000; k++) scattered.push_back(k * 7919 % 911);
  // One hint is carried through each order, so every search starts where the previous one stopped,
  // and the hint must stay within 0..refCount.
  for (const auto* order : {&rising, &falling, &scattered}) {
    int32_t hint = 0;
    for (uint32_t v : *order) {
      ASSERT_EQ(Data1LengthNear(&table, v, &hint), Data1Length(&table, v)) << v;
      ASSERT_GE(hint, 0);
      ASSERT_LE(hint, table.refCount);
    }
  }
  int32_t hint = 5;
  // A null table gives -1.
  EXPECT_EQ(Data1LengthNear(nullptr, 3, &hint), -1);
}

// Found by fuzzing: a category whose name references are 0 bits wide (or
// wider than 32) has none to collect, whatever its count says; the walk
// through a count of 2^32 - 1 took minutes without reading anything.
TEST(ReadArray4Ptrs, ReferencesThatCannotBeReadAreNotWalked) {
  // Three extra categories claim 2^32 - 1 name references at a width of 0 or 33 bits. The table
  // must still hold four categories and only the one reference of the first, and loading must
  // finish within 5 seconds.
  for (uint32_t bits : {0u, 33u}) {
    writer::PoiFileDesc d = TextsFixture();
    PoiDataCategory some;
    some.pois = {{0, 0, 0, 5}};
    AddCategory(&d, PoiCategoryEntry::Named(1), some);
    for (int k = 0; k < 3; k++) {
      PoiCategoryEntry e = PoiCategoryEntry::Named(2);
      e.nObj4 = 0xffffffffu;
      e.Bits4 = bits;
      d.categories.push_back(e);
    }
    const auto start = std::chrono::steady_clock::now();
    CatDumpFile f(d);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(f.Handle(), nullptr);
    EXPECT_EQ(gCatTable.count, 4) << bits;
    EXPECT_EQ(gCatTable.refCount, 1) << bits;
    EXPECT_LT(seconds, 5.0) << bits;
  }
}

TEST(PrintCatData, NameReferencesFrom32768BytesOnGetNoHexRows) {
  for (uint32_t size : {32767u, 32768u}) {
    writer::PoiFileDesc d = TextsFixture();
    PoiDataCategory data;
    data.pois = {{0, 0, 0, kBahnhof}, {0, 0, 0, 0}};
    data.bits4 = 8;
    AddCategory(&d, PoiCategoryEntry::Named(1), data);
    // Widens table 4 to exactly size bytes, padded with zeros after the two packed references.
    d.poiData.resize(d.categories.back().Off4 + size);  // sub-table 4 runs to the end of table 14
    CatDumpFile f(d);
    ASSERT_NE(f.Handle(), nullptr);
    uint32_t mins[kCatDataColumns], maxs[kCatDataColumns];
    int columns = 0;
    const VtpbCatDesc& desc = gCatTable.descs[0];
    PrintCatData(f.Handle(), nullptr, 4, &desc, desc.Off4, desc.Off4 + desc.Len4, mins, maxs, &columns);
    std::string report = f.Report();
    const std::string refs =
        "        -----------------------------------------------\n"
        "        000012  -(0x12=18)->  Bahnhof -  -  - Bahnhofstr\n"
        "        ffffffff  -()->  \n"
        "        -----\n"
        "   MIN: 000012 \n"
        "   MAX: ffffffff \n"
        "\n";
    // At 32768 bytes the hex rows are replaced by a single notice, while the reference list still
    // follows.
    if (size == 32768) {
      EXPECT_EQ(report,
                "    Table 4: 000003ad: [00000d..00800d] (008000=32768), 0x4000=16384 Elems, Bits: 0x08=8\n"
                "    --- xxx ------------------------------------------------------------------------\n"
                "    Array to short for 32768 bytes\n" +
                    refs);
    } else {
      // 2047 full rows of 16 bytes and one of 15.
      EXPECT_EQ(report.find("Array to short"), std::string::npos);
      // 0x13 is kBahnhof, 19; the zero reference and the padding follow as 00.
      EXPECT_NE(report.find("        13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"), std::string::npos);
      EXPECT_NE(report.find("        00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n" + refs), std::string::npos);
      size_t lines = 0;
      for (char c : report) lines += c == '\n';
      // Two heading lines, 2048 hex rows (2047 * 16 + 15 = 32767 bytes) and the seven reference
      // lines.
      EXPECT_EQ(lines, 2u + 2048u + 7u);
    }
  }
}

// Street 0 Hauptstrasse (Strasse): POI 1 in Bergdorf 12345, then POI 2
// where the detailed entry says Talheim 67890; street 1 Ring, no type: POI
// 2 in Bergdorf 12345.
writer::TabFile TwoStreets() {
  writer::TabFile town;
  town.cities = {"Bergdorf", "Talheim"};
  town.plzs = {"12345", "67890"};
  town.cityPlz = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  town.types = {"Strasse"};
  town.streets = {TabStreetOf("Hauptstrasse", 0, {writer::PoiItem(1), writer::ContextItem(1), writer::PoiItem(2)}, 0),
                  TabStreetOf("Ring", 0, {writer::PoiItem(2)})};
  town.pois = {{{0}}, {{0, 1}}};
  return town;
}

TEST(PrintCatTable, ReferencesLookedUpAheadPrintAsInTurn) {
  // Two categories of 1500 POIs whose address references (POIs 1 and 2,
  // one beyond the TAB file, none) and name references (the three records,
  // none) take turns: looked up ahead on three threads, as one listing over
  // both categories, the section and its messages come out as on the
  // listing's thread alone.
  TempDir tabDir;
  TabPtr tab = OpenTab(tabDir, TwoStreets());
  ASSERT_NE(tab, nullptr);
  writer::PoiFileDesc d = TextsFixture();
  // The three record references and none. Address references (i + c) % 4 cycle through none, POIs
  // 1 and 2, and 3, which lies beyond the TAB file.
  const uint32_t nameRefs[] = {1, 19, 31, 0};
  for (uint32_t c = 0; c < 2; c++) {
    PoiDataCategory data;
    for (uint32_t i = 0; i < 1500; i++) data.pois.push_back({i, 2 * i, (i + c) % 4, nameRefs[(i + 2 * c) % 4]});
    AddCategory(&d, PoiCategoryEntry::Named(c + 1), data);
  }
  // Only PrintCatTable's stderr is captured; the report and the captured messages are joined so
  // one comparison covers both.
  auto run = [&](int workers) {
    SetLookAheadWorkers(workers);
    CatDumpFile f(d);
    testing::internal::CaptureStderr();
    PrintCatTable(f.Handle(), &gCatTable, tab.get());
    const std::string err = testing::internal::GetCapturedStderr();
    return f.Report() + "-- stderr:\n" + err;
  };
  const std::string inTurn = run(0);
  EXPECT_NE(inTurn.find("000002 --> Hauptstrasse-Strasse, 12345 Bergdorf [67890 Talheim]   Ring, 12345 Bergdorf   \n"),
            std::string::npos);
  // With 1, 19 and 31 all referenced, Bahnhof's record ends at the next one: 30 - 18 = 12.
  EXPECT_NE(inTurn.find("  -(0x0c=12)->  Bahnhof -  -  - Bahnhofstr\n"), std::string::npos);
  EXPECT_NE(inTurn.find("Invalid: poiNr = 0x3\n"), std::string::npos);
  // Three look-ahead workers must give exactly the same text as running in turn; the worker count
  // is set to -1 after both runs.
  EXPECT_EQ(run(3), inTurn);
  SetLookAheadWorkers(-1);
}

TEST(PrintCatData, AddressReferencesShowTheStreetsOfThePoiInTheTabFile) {
  TempDir tabDir;
  TabPtr tab = OpenTab(tabDir, TwoStreets());
  ASSERT_NE(tab, nullptr);

  writer::PoiFileDesc d = TextsFixture();
  PoiDataCategory data;
  // Address references 1, 2 and 0 at 8 bits each are the bytes 01 02 00. Reference 0 gets an empty
  // street list and an "Invalid" message on stderr.
  data.pois = {{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}};
  data.bits3 = 8;
  AddCategory(&d, PoiCategoryEntry::Named(1), data);
  CatDumpFile f(d);
  ASSERT_NE(f.Handle(), nullptr);
  uint32_t mins[kCatDataColumns], maxs[kCatDataColumns];
  int columns = 0;
  const VtpbCatDesc& desc = gCatTable.descs[0];
  testing::internal::CaptureStderr();
  PrintCatData(f.Handle(), tab.get(), 3, &desc, desc.Off3, desc.Off4, mins, maxs, &columns);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid: poiNr = 0x0\n");
  EXPECT_EQ(f.Report(),
            "    Table 3: 000003b2: [000012..000015] (000003=3), 0x0001=1 Elems, Bits: 0x08=8\n"
            "    --- xxx ------------------------------------------------------------------------\n"
            "        01 02 00 \n"
            "        -----------------------------------------------\n"
            "        000001 --> Hauptstrasse-Strasse, 12345 Bergdorf   \n"
            "        000002 --> Hauptstrasse-Strasse, 12345 Bergdorf [67890 Talheim]   Ring, 12345 Bergdorf   \n"
            "        000000 --> \n"
            "        -----\n"
            "   MIN: 000000 \n"
            "   MAX: 000002 \n"
            "\n");
}
