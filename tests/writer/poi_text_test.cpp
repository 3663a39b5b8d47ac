#include "writer/poi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "access/tablist.h"
#include "support/run_tool.h"
#include "support/text_tables_file.h"
#include "vtpb/strtree.h"

namespace {

using writer::PoiText;
using writer::PoiTextTables;

std::string Field(const char* f) { return std::string(f, strnlen(f, kTextField)); }

// What a field decodes to: the control bytes 0x00..0x02 left out, cut at 63.
std::string Expected(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (static_cast<uint8_t>(c) > 0x02) out += c;
  }
  return out.substr(0, kTextField - 1);
}

// Encodes the records, writes them into a POI file and decodes every record
// back, with its exact length and with the 100 bytes of the POI listing.
void ExpectRoundTrip(const std::vector<PoiText>& records, const PoiTextTables& t) {
  ASSERT_EQ(t.data1Count, records.size());
  ASSERT_EQ(t.recordOffset.size(), records.size());
  ASSERT_EQ(t.recordLength.size(), records.size());
  EXPECT_EQ(t.fragmentCount, static_cast<uint32_t>(std::count(t.stringTable.begin(), t.stringTable.end(), 0)));
  EXPECT_LE(t.stringTable.size(), 65535u);
  size_t longest = 0;
  for (size_t i = 0, from = 0; i < t.stringTable.size(); i++) {
    if (t.stringTable[i] == 0) {
      longest = std::max(longest, i - from);
      from = i + 1;
    }
  }
  EXPECT_LE(longest, 255u);  // a fragment is read back as a line of at most 255 characters
  EXPECT_EQ(t.stringIndex.size(), 6u * t.nodeCount);
  EXPECT_LE(t.nodeCount, 65536u);
  uint32_t next = 1;
  for (size_t i = 0; i < records.size(); i++) {
    EXPECT_EQ(t.recordOffset[i], next) << i;  // back to back, each from a byte boundary
    next += t.recordLength[i];
  }
  EXPECT_EQ(next - 1, t.data1.size());

  TempDir dir;
  VtpbHandle* h = OpenTextTablesFile(dir.File("texts.poi"), t);
  ASSERT_NE(h, nullptr);
  VtpbStrIdxTab tree = {0, nullptr, 0};
  ASSERT_EQ(ReadStrIdxTab(h, &tree), 1);
  for (uint32_t n = 0; n < tree.count; n++) {  // a proper tree: the walk reaches every node
    ASSERT_NE(tree.nodes[n].code, nullptr) << n;
  }
  const uint32_t data1 = VtxbTabAddr(h->tabs, kVtpbData1);
  for (size_t i = 0; i < records.size(); i++) {
    const PoiText& r = records[i];
    std::vector<uint32_t> lengths = {t.recordLength[i]};
    if (t.recordLength[i] <= 100) lengths.push_back(100);
    for (uint32_t len : lengths) {
      VtxbPoi poi;
      std::memset(&poi, 'j', sizeof poi);
      TreeDecode(h, &tree, data1 + t.recordOffset[i] - 1, len, &poi);
      EXPECT_EQ(Field(poi.name), Expected(r.name)) << "record " << i << " length " << len;
      EXPECT_EQ(Field(poi.phone), Expected(r.phone)) << "record " << i << " length " << len;
      EXPECT_EQ(Field(poi.street), Expected(r.street)) << "record " << i << " length " << len;
      EXPECT_EQ(Field(poi.house), Expected(r.house)) << "record " << i << " length " << len;
    }
  }
  FreeStrIdxTab(&tree);
  VTPB_Close(h);
}

TEST(PoiTextEncoder, RoundTripThroughTheDecoder) {
  const std::vector<PoiText> records = {
      {"Hotel zur Post", "0711 123456", "Hauptstra\xDF" "e", "12a"},
      {"Gasthof zur Post", "", "Hauptstra\xDF" "e", "3"},
      {"", "", "", ""},
      {"M\xFC" "nchen Hbf", "089 1", "Bahnhofplatz", ""},
      {"  two  blanks ", " ", "x", "1"},
      {"Caf\xE9 K\xE4" "the", "+49 (0) 30 / 12 34-5", "Stra\xDF" "e des 17. Juni", "100-102"},
      {std::string(80, 'L'), std::string(70, '9'), "Post Post Post", "Post"},
      {std::string(300, 'w'), "", "", std::string(150, 'w')},  // too long for a fragment
      {std::string(300, 'w'), "p", "", ""},
      {"Ctrl\x01" "Sep\x02" "Mark", std::string("nul\0in", 6), "", ""},
      {"Hotel zur Post", "0711 123456", "Hauptstra\xDF" "e", "12a"},
  };
  PoiTextTables t = EncodePoiTexts(records);
  ExpectRoundTrip(records, t);
  // Same input, same bytes.
  PoiTextTables again = EncodePoiTexts(records);
  EXPECT_EQ(again.data1, t.data1);
  EXPECT_EQ(again.stringTable, t.stringTable);
  EXPECT_EQ(again.stringIndex, t.stringIndex);
}

TEST(PoiTextEncoder, DictionaryStaysWithinItsLimits) {
  // 40,000 distinct words, each used twice: far more than 64 KiB of
  // fragments or 32768 leaves could take, so most are spelled out.
  std::vector<PoiText> records;
  for (int i = 0; i < 40000; i++) {
    std::string w = "Word" + std::to_string(i * 7919);
    records.push_back({w + " Platz", w, "Ring", std::to_string(i % 97)});
  }
  PoiTextTables t = EncodePoiTexts(records);
  EXPECT_GT(t.stringTable.size(), 60000u);  // the dictionary was filled up
  ExpectRoundTrip(records, t);
}

TEST(PoiTextEncoder, NoRecordsGiveEmptyTables) {
  PoiTextTables t = writer::EncodePoiTexts({});
  EXPECT_TRUE(t.data1.empty());
  EXPECT_TRUE(t.stringTable.empty());
  EXPECT_TRUE(t.stringIndex.empty());
  EXPECT_EQ(t.data1Count + t.fragmentCount + t.nodeCount, 0u);
}

}  // namespace
