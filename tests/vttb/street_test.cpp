/*
 * Tests the street-record decoder of the VTTB reader against small map files built by the writer
 * fixture. Each test fills a TabFile, writes and opens it with OpenTab, and then calls one group
 * of decoder functions. VttbXaLength gives the block-length table, and VttbPoiStreetCode,
 * VttbCodeStreetCount, VttbCodeStreet and VttbVerifyPOI resolve street codes. VttbStreetData
 * decodes whole records, and VttbReadMoreData and VttbReadMoreDataEstimated read the extra blocks
 * that follow a POI. Results are turned into short strings by Hex and Describe, so each case
 * compares one expected text. Where a block is missing from the length table, the test captures
 * stderr and compares the "Not in xa[]" line exactly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "support/tab_fixture.h"
#include "vttb/street.h"

namespace {

using writer::Bytes;
using writer::ContextItem;
using writer::PoiItem;
using writer::RawItem;
using writer::TabFile;
using writer::TabItem;
using writer::kTabNone;

// Formats n bytes as lowercase two-digit hex with single blanks between them, e.g. {0x04, 0x11}
// gives "04 11"; n of 0 gives an empty string. buf holds one blank, two digits and the terminator.
std::string Hex(const uint8_t* b, int n) {
  std::string s;
  char buf[8];
  for (int i = 0; i < n; i++) {
    std::snprintf(buf, sizeof buf, "%s%02x", i ? " " : "", b[i]);
    s += buf;
  }
  return s;
}

// "poi@entry[block]" per item, or "null".
std::string Describe(VttbStreet* st) {
  // Describe owns the result it is given: it frees st after formatting, so callers pass
  // VttbStreetData's return straight in and never free it themselves.
  if (!st) return "null";
  std::ostringstream s;
  for (uint32_t i = 0; i < st->count; i++) {
    const VttbStreetPoi& p = st->pois[i];
    // std::hex stays set on the stream, so both numbers print in hex, e.g. a cityPlz of 0x3FFFFE
    // prints as "3ffffe".
    s << (i ? " " : "") << std::hex << p.poiNr << "@" << p.cityPlz;
    // At most 64 bytes of the extra block are printed.
    if (p.moreLen > 0) s << "[" << Hex(p.moreData, p.moreLen < 64 ? p.moreLen : 64) << "]";
  }
  VttbStreetFree(st);
  return s.str();
}

// Walks all 256 x 256 pairs (b0, b1): only the pairs listed in rows have a length, and every other
// pair must give -1, including every b0 of 16 or more.
TEST(StreetXa, HoldsExactlyTheKnownBlockLengths) {
  // Row b0, then per length the second bytes that have it.
  const std::pair<int, const char*> rows[] = {
      {0x01, "4: 11; 5: 12 21; 6: 22"},
      {0x02, "3: 01; 4: 02"},
      {0x03, "3: 10 20 29; 4: 40 50; 5: 70 80"},
      {0x04, "4: 11 12 21 22; 5: 14 15 24 25 41 42 51 52; 6: 44 45 54 55; 7: 47 57 58 74 75 85; 8: 77 78 87 88"},
      {0x05, "3: 10; 4: 20"},
      {0x06, "3: 01 02; 4: 04 05; 5: 07 08"},
      {0x07, "4: 11 12; 5: 14 15 21; 6: 24 25; 7: 27 28"},
      {0x08, "4: 11 12 13; 5: 14 15 21; 6: 24 25; 7: 27"},
      {0x09, "3: 01 02 03; 4: 04 05; 5: 07 08"},
      {0x0a, "4: 11 21; 5: 41 51; 6: 42 52; 7: 72 82"},
      {0x0b, "3: 10 20 30; 4: 40 50; 5: 70 80"},
      {0x0c, "4: 11 12 13 21 22 23 31 32 33; 5: 14 15 24 25 34 35 41 42 43 51 52 53; 6: 44 45 54 55; "
             "7: 48 75 84 85; 8: 77 78 87"},
      {0x0d, "4: 11 12 21 22 31 32; 5: 14 15 24 25 34 35 41 42 51 52; 6: 44 45 54 55 64; 7: 85; 8: 88"},
      {0x0e, "4: 11 21 31; 5: 41 51; 6: 42 52"},
      {0x0f, "4: 11 12 13 21 22 23; 5: 14 15 24 25 41 42 43 51 52 53; 6: 44 45 54 55 56; 7: 58; 8: 77"},
  };
  // -1 marks a pair without a block length and is the default for all pairs not listed.
  int expected[16][256];
  for (auto& row : expected) for (int& e : row) e = -1;
  int entries = 0;
  // A word ending in ':' sets the current length, and each later hex word is a second byte with
  // that length, e.g. "4: 11; 5: 12 21" sets [1][0x11] to 4 and [1][0x12], [1][0x21] to 5.
  for (const auto& [b0, text] : rows) {
    std::istringstream in(text);
    std::string word;
    int len = 0;
    while (in >> word) {
      if (word.back() == ':') {
        len = std::stoi(word);
      } else {
        // The ';' that closes a group is dropped before the hex parse.
        if (word.back() == ';') word.pop_back();
        expected[b0][std::stoi(word, nullptr, 16)] = len;
        entries++;
      }
    }
  }
  // Guards the hand-typed rows: 172 is the number of second bytes they list, so a lost or mistyped
  // word fails here and not as a mismatch further down.
  ASSERT_EQ(entries, 172);
  for (int b0 = 0; b0 < 256; b0++) {
    for (int b1 = 0; b1 < 256; b1++) {
      int want = b0 < 16 ? expected[b0][b1] : -1;
      ASSERT_EQ(VttbXaLength(b0, b1), want) << std::hex << b0 << " " << b1;
    }
  }
}

// Streets 0 to 2, two-street entries (0, 2) and (none, 1), three-street
// entry (2, 1, 0); table 39 holds the codes 0 to 6 for POIs 1 to 7.
TEST(StreetCode, RangesNameOneTwoOrThreeStreets) {
  // With S = 3 streets, P = 2 two-street entries and T = 1 three-street entry, the codes 0 to S +
  // P + T - 1 map to no street, one street, a pair or a triple.
  TempDir dir;
  TabFile f;
  f.streets = {TabStreetOf("A", kTabNone, {}), TabStreetOf("B", kTabNone, {}), TabStreetOf("C", kTabNone, {})};
  // Tables 29 and 30 hold the two slots of each two-street entry as street index plus one, so
  // entry 0 is (1, 3), naming streets 0 and 2, and entry 1 is (0, 2), with an empty first slot and
  // street 1.
  f.overrides[29].values = std::vector<uint32_t>{1, 0};
  f.overrides[30].values = std::vector<uint32_t>{3, 2};
  // Tables 31 to 33 hold the three slots of the single three-street entry, also plus one: (3, 2,
  // 1) names streets 2, 1, 0.
  f.overrides[31].values = std::vector<uint32_t>{3};
  f.overrides[32].values = std::vector<uint32_t>{2};
  f.overrides[33].values = std::vector<uint32_t>{1};
  // POI n gets code n - 1, so POI 4 has code 3 = S, the first two-street entry, and POI 7 has code
  // 6 = S + P + T.
  f.overrides[39].values = std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6};
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  struct Case {
    uint32_t poiNr;
    std::string streets;  // per slot: street index or "-"
  } cases[] = {
      {1, ""},            // code 0
      {2, "0"},           // code 1: street 0
      {3, "1"},           // code S - 1: street S - 2
      {4, "0 2"},         // code S: first two-street entry, not street S - 1
      {5, "- 1"},         // a 0 in table 29 leaves its slot empty
      {6, "2 1 0"},       // code S + P: first three-street entry
      {7, ""},            // code S + P + T: beyond every range
      {0, "x"},           // no POI 0
      {8, "x"},           // beyond table 39
  };
  for (const Case& c : cases) {
    std::string got;
    uint32_t code;
    // "x" marks a POI without a code: POI 0, or POI 8 past the seven values of table 39.
    if (!VttbPoiStreetCode(tab.get(), c.poiNr, &code)) {
      got = "x";
    } else {
      uint32_t k = 0;
      // count is the number of street slots for this code (0 to 3), and k receives the index of
      // the entry within its range.
      int count = VttbCodeStreetCount(tab.get(), code, &k);
      for (int j = 0; j < count; j++) {
        uint32_t s;
        got += j ? " " : "";
        // VttbCodeStreet returns false for an empty slot, which prints as "-".
        got += VttbCodeStreet(tab.get(), count, k, j, &s) ? std::to_string(s) : "-";
      }
    }
    EXPECT_EQ(got, c.streets) << "POI " << c.poiNr;
    // Street 3 does not exist, so VttbVerifyPOI must give 0 for it in every case; a street counts
    // as named when its index appears in got.
    for (uint32_t s = 0; s < 4; s++) {
      // A substring search is enough because every street index here is a single digit.
      bool named = got != "x" && got.find(std::to_string(s)) != std::string::npos;
      EXPECT_EQ(VttbVerifyPOI(tab.get(), c.poiNr, s), named ? 1 : 0) << "POI " << c.poiNr << " street " << s;
    }
  }
}

// Street 0 holds the record under test, street 1 (the last) POI 9. POIs 1 to
// 8 and 10 lie on street 0; entries 0 to 4 exist.
TabFile RecordFile(uint32_t cityPlz, std::vector<TabItem> items, Bytes tail) {
  // Street 0 carries the record under test with the given default entry; street 1 is the last
  // street and holds only POI 9, so its record ends where the area of table 50 ends.
  TabFile f;
  f.cities = {"Bergdorf"};
  f.plzs = {"12345"};
  // Five city/postcode entries, 0 to 4, so default entries and context values up to 4 refer to
  // existing entries.
  f.cityPlz.assign(5, writer::TabCityPlz{0, 0, 0, 0});
  f.streets = {TabStreetOf("Test", cityPlz, std::move(items)), TabStreetOf("Last", 0, {PoiItem(9)})};
  f.streets[0].tail = std::move(tail);
  // Each POI record lists its street: POI 9 is on street 1 and all others are on street 0.
  for (int p = 1; p <= 10; p++) f.pois.push_back({{p == 9 ? 1u : 0u}});
  return f;
}

// Each case decodes one record of street 0 or 1 and compares both the "poi@entry[block]" text and
// everything written to stderr.
TEST(StreetData, DecodesRecords) {
  struct Case {
    const char* what;
    uint32_t cityPlz;
    std::vector<TabItem> items;
    Bytes tail;
    uint32_t street;
    uint32_t poiNr;
    std::string expect;
    // When set, the only stderr output expected is the one line for an unknown block.
    bool notInXa;  // the "Not in xa[]" message for a block at offset 3
  } cases[] = {
      {"context markers", 2,
       {PoiItem(1), ContextItem(0), PoiItem(2), RawItem(0xC00000), PoiItem(3), RawItem(0xFFFFFF), PoiItem(4)},
       {}, 0, kVttbAllPois, "1@2 2@0 3@0 4@3ffffe", false},
      {"default entry 1 starts at entry 0", 0, {PoiItem(1)}, {}, 0, kVttbAllPois, "1@0", false},
      {"no default entry starts at entry 0", kTabNone, {PoiItem(1)}, {}, 0, kVttbAllPois, "1@0", false},
      {"POI 0 is an item", 1, {PoiItem(0), PoiItem(2)}, {}, 0, kVttbAllPois, "0@1 2@1", false},
      {"remainder of 1 byte", 0, {PoiItem(1)}, {0xC0}, 0, kVttbAllPois, "1@0", false},
      {"remainder of 2 bytes", 0, {PoiItem(1)}, {0x01, 0xC0}, 0, kVttbAllPois, "1@0", false},
      {"block in xa", 0, {PoiItem(1, {0x04, 0x11, 0xAA, 0xBB}), PoiItem(2)}, {}, 0, kVttbAllPois,
       "1@0[04 11 aa bb] 2@0", false},
      // The block runs 6 bytes past the record: the 3 bytes of POI 9 and
      // zeros behind the end of the file.
      {"block longer than the record", 0, {PoiItem(1, {0x04, 0x77})}, {}, 0, kVttbAllPois,
       "1@0[04 77 09 00 00 00 00 00]", false},
      {"block not in xa", 0, {PoiItem(1, {0x10, 0x00, 0xAA}), PoiItem(2)}, {}, 0, kVttbAllPois,
       "1@0[10 00 aa] 2@0", true},
      {"record of 2 bytes", 0, {}, {0x01, 0x00}, 0, kVttbAllPois, "null", false},
      {"record of 1 byte", 0, {}, {0x01}, 0, kVttbAllPois, "null", false},
      {"empty record", 0, {}, {}, 0, kVttbAllPois, "null", false},
      {"last street ends with the area", 0, {PoiItem(1)}, {}, 1, kVttbAllPois, "9@0", false},
      {"given POI absent", 0, {PoiItem(1), PoiItem(2)}, {}, 0, 3, "", false},
      {"given POI repeated: the first", 0, {PoiItem(1), ContextItem(3), PoiItem(1)}, {}, 0, 1, "1@0", false},
      {"all of a repeated POI", 0, {PoiItem(1), ContextItem(3), PoiItem(1)}, {}, 0, kVttbAllPois, "1@0 1@3",
       false},
      {"given POI stops the decoding", 0, {PoiItem(2), PoiItem(1, {0x10, 0x00, 0xAA}), PoiItem(2)}, {}, 0, 2,
       "2@0", false},
      {"street beyond table 27", 0, {PoiItem(1)}, {}, 2, kVttbAllPois, "null", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TabPtr tab = OpenTab(dir, RecordFile(c.cityPlz, c.items, c.tail));
    ASSERT_TRUE(tab);
    // stderr is captured around the call so unexpected diagnostics also fail the case.
    testing::internal::CaptureStderr();
    std::string got = Describe(VttbStreetData(tab.get(), c.street, c.poiNr));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.expect) << c.what;
    // An empty msg means the call must write nothing to stderr.
    char msg[80] = "";
    if (c.notInXa) {
      // The message names the address of table 50, the area holding the street records, and offset
      // 3, where the block starts right after the 3-byte POI item.
      std::snprintf(msg, sizeof msg, "Not in xa[]: addr=%06x, bOff=3, 10 00 --> -1\n", tab->tabs->tabs[50].addr);
    }
    EXPECT_EQ(err, msg) << c.what;
  }
}

// Checks the sizes reported by a good record, then that damaged tables make VttbStreetData return
// null, and that an oversized area length is clipped to the file.
TEST(StreetData, CapacityAndBrokenEnds) {
  TempDir dir;
  TabPtr tab = OpenTab(dir, RecordFile(0, {PoiItem(1), PoiItem(2), PoiItem(3)}, {}));
  ASSERT_TRUE(tab);
  VttbStreet* st = VttbStreetData(tab.get(), 0, kVttbAllPois);
  ASSERT_TRUE(st);
  // capacity comes from the record length: three 3-byte POI items make 9 bytes, and 9 / 3 + 1 = 4.
  EXPECT_EQ(st->capacity, 4u);  // 9 bytes: 9 / 3 + 1
  EXPECT_EQ(st->count, 3u);
  EXPECT_EQ(st->streetIdx, 0u);
  VttbStreetFree(st);
  // Freeing a null street is accepted and does nothing.
  VttbStreetFree(nullptr);

  struct Case {
    const char* what;
    uint32_t street;
    std::function<void(TabFile&)> breakIt;
  } cases[] = {
      {"end below start", 0, [](TabFile& f) { f.overrides[27].set[1] = 0; }},
      {"area length 0", 1, [](TabFile& f) { f.overrides[50].elems = 0u; }},
      {"no area address", 1, [](TabFile& f) { f.overrides[50].addr = 0u; }},
      {"no street names", 0, [](TabFile& f) { f.overrides[24].elems = 0u; }},
      {"no default entries", 0, [](TabFile& f) { f.overrides[26].elems = 0u; }},
  };
  // Each case starts from a well-formed file and damages a single table override before the file
  // is written and opened.
  for (const Case& c : cases) {
    TempDir d;
    TabFile f = RecordFile(0, {PoiItem(1)}, {});
    c.breakIt(f);
    TabPtr t = OpenTab(d, f);
    ASSERT_TRUE(t);
    EXPECT_EQ(Describe(VttbStreetData(t.get(), c.street, kVttbAllPois)), "null") << c.what;
  }

  // A record that claims to run far past the end of the file is decoded as
  // far as the file goes: no huge allocation, no endless run of items.
  TabFile f = RecordFile(0, {PoiItem(1)}, {});
  // The length of table 50 is set near 2^32; street 1 is the last street, so its record would run
  // to the end of that claimed area.
  f.overrides[50].elems = 0xFFFFFFF0u;
  TempDir d;
  TabPtr t = OpenTab(d, f);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Describe(VttbStreetData(t.get(), 1, kVttbAllPois)), "9@0");
  // The captured stderr is discarded; only the decoded result matters here.
  testing::internal::GetCapturedStderr();
}

// Record bytes handed straight to the block readers; POIs 1 and 2 lie on
// street 0, which is the street searched.
class MoreData : public testing::Test {
 protected:
  // Writes record as the whole content of table 50 and returns the file address of that table, or
  // 0 when the file does not open.
  uint32_t Place(const Bytes& record) {
    TabFile f;
    // One city/postcode entry, two streets, and two POIs that both lie on street 0.
    f.cityPlz = {{}};
    f.streets = {TabStreetOf("S", 0, {}), TabStreetOf("T", 0, {})};
    f.pois = {{{0}}, {{0}}};
    f.overrides[50].bytes = record;
    // The element count and the byte length of table 50 are both the record size.
    f.overrides[50].elems = f.overrides[50].bitsOrLen = static_cast<uint32_t>(record.size());
    tab_ = OpenTab(dir_, f);
    return tab_ ? tab_->tabs->tabs[50].addr : 0;
  }
  TempDir dir_;
  TabPtr tab_;
};

// VttbReadMoreDataEstimated guesses the end of a block of unknown length. It stops at a POI item
// of street 0 (or a marker before one), but never within the block's first 3 bytes, or within the
// minimum length given by the length table. Otherwise it stops at the record end or the buffer
// size.
TEST_F(MoreData, EstimatedSearchStopRules) {
  struct Case {
    const char* what;
    Bytes record;
    uint32_t pos;
    int bufLen;
    std::string block;
    uint32_t endPos;
  } cases[] = {
      {"POI of the street after 3 bytes", {0xAA, 0xBB, 0xCC, 0x02, 0x00, 0x00}, 0, 64, "aa bb cc", 3},
      {"never within the first 3 bytes", {0x02, 0x00, 0x00, 0x02, 0x00, 0x00}, 0, 64, "02 00 00", 3},
      {"0x04 0x11 takes at least 4", {0x04, 0x11, 0xCC, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00}, 0, 64,
       "04 11 cc 02 00 00", 6},
      {"marker before a POI of the street", {0xAA, 0xBB, 0xCC, 0x01, 0x00, 0xC0, 0x01, 0x00, 0x00}, 0, 64,
       "aa bb cc", 3},
      {"POI of another street goes on", {0xAA, 0xBB, 0xCC, 0x05, 0x00, 0x00}, 0, 64, "aa bb cc 05 00 00", 6},
      {"last bytes of the record", {0x00, 0xAA, 0xBB, 0xCC, 0xDD}, 1, 64, "aa bb cc dd", 5},
      {"remainder cut at the buffer", {0xAA, 0xBB, 0xCC, 0xDD}, 0, 3, "aa bb cc", 3},
      {"nothing left", {0xAA, 0xBB, 0xCC}, 3, 64, "", 3},
  };
  for (const Case& c : cases) {
    uint32_t addr = Place(c.record);
    ASSERT_TRUE(tab_);
    // The buffer is zeroed so Hex shows only what the call wrote within len.
    uint8_t buf[64] = {};
    uint32_t pos = c.pos;
    // len starts at -5 so the test sees that the call always sets it.
    int32_t len = -5;
    VttbReadMoreDataEstimated(tab_.get(), 0, addr, &pos, static_cast<uint32_t>(c.record.size()), buf, c.bufLen,
                              &len);
    EXPECT_EQ(Hex(buf, len), c.block) << c.what;
    EXPECT_EQ(pos, c.endPos) << c.what;
  }

  // Without a stop the block ends at the buffer's 64 bytes.
  Bytes filler(100, 0xEE);
  // 100 bytes of 0xEE contain no POI item of street 0; from position 10 the block fills all 64
  // buffer bytes and pos moves to 74.
  uint32_t addr = Place(filler);
  uint8_t buf[64];
  uint32_t pos = 10;
  int32_t len = -5;
  VttbReadMoreDataEstimated(tab_.get(), 0, addr, &pos, 100, buf, 64, &len);
  EXPECT_EQ(len, 64);
  EXPECT_EQ(pos, 74u);
}

// VttbReadMoreData takes the length from the length table using the first two bytes at pos. On
// success pos moves past the block, and bytes past the record read as zero. With fewer than two
// bytes left, or an unknown pair, len is -1 and pos stays put; only the unknown pair writes a
// message.
TEST_F(MoreData, BlockLengthFromTheTable) {
  struct Case {
    const char* what;
    Bytes record;
    uint32_t pos;
    int32_t len;
    uint32_t endPos;
    std::string block;
    bool message;
  } cases[] = {
      {"in the table", {0x00, 0x04, 0x11, 0xAA, 0xBB, 0xCC}, 1, 4, 5, "04 11 aa bb", false},
      {"past the record", {0x00, 0x0C, 0x77}, 1, 8, 9, "0c 77 00 00 00 00 00 00", false},
      {"one byte left", {0x00, 0x04}, 1, -1, 1, "", false},
      {"not in the table", {0x00, 0x04, 0x10}, 1, -1, 1, "", true},
      {"first byte 16", {0x00, 0x10, 0x11}, 1, -1, 1, "", true},
  };
  for (const Case& c : cases) {
    uint32_t addr = Place(c.record);
    ASSERT_TRUE(tab_);
    uint8_t buf[64] = {};
    uint32_t pos = c.pos;
    // 0 is not a possible result here, so a call that leaves len alone fails the check.
    int32_t len = 0;
    testing::internal::CaptureStderr();
    VttbReadMoreData(tab_.get(), addr, &pos, static_cast<uint32_t>(c.record.size()), buf, 64, &len);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(len, c.len) << c.what;
    EXPECT_EQ(pos, c.endPos) << c.what;
    // Only a positive len is printed; -1 must leave no block.
    EXPECT_EQ(Hex(buf, len > 0 ? len : 0), c.block) << c.what;
    char msg[80] = "";
    if (c.message) {
      // The message gives the area address, offset 1 and the two bytes that were looked up.
      std::snprintf(msg, sizeof msg, "Not in xa[]: addr=%06x, bOff=1, %02x %02x --> -1\n", addr, c.record[1],
                    c.record[2]);
    }
    EXPECT_EQ(err, msg) << c.what;
  }
}

}  // namespace
