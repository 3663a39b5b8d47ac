// The section of the street records (table 27) and its side files.
#include <gtest/gtest.h>

#include "support/tab_dump.h"
#include "support/tab_fixture.h"

namespace {

using writer::Bytes;
using writer::ContextItem;
using writer::PoiItem;
using writer::RawItem;
using writer::TabFile;

// The walk lines of the section (as the text-mode stream wrote them):
// everything after the decoded sample records up to the rule.
std::string WalkLines(const std::string& out) {
  const std::string newline = TextModeBytes("\n");
  size_t from = out.find("Table 27: ");
  size_t walk = out.find(newline + "0000:  ", from);
  size_t rule = out.find(newline + Hyphens(40) + newline, walk);
  if (from == std::string::npos || walk == std::string::npos || rule == std::string::npos) return "<missing>";
  return out.substr(walk + newline.size(), rule - walk);
}

TEST(TabDumpStreets, EveryKindOfItem) {
  TabFile f;
  f.cities = {"Ort"};
  f.plzs = {"12345"};
  f.cityPlz = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  // Street 0 holds: a context marker (*); POI 1 without a block (-); POI 2
  // with a block of the built-in lengths (+); item 0 and POI 7 of another
  // street (V); POI 6 beyond the flags of table 40 (E); POIs 4 and 5 with
  // blocks whose lengths are found by search (#), both starting 00 05; and
  // one byte after the last item.
  writer::TabStreet lang = TabStreetOf("Lang", 0,
                                       {ContextItem(1), PoiItem(1), PoiItem(2, {0x04, 0x11, 0xaa, 0xbb}), RawItem(0),
                                        PoiItem(7), PoiItem(6), PoiItem(4, {0x00, 0x05, 0x01}),
                                        PoiItem(5, {0x00, 0x05, 0x01, 0x02, 0x03}), PoiItem(1)});
  lang.tail = {0xee};
  f.streets = {lang, TabStreetOf("Kurz", 0, {PoiItem(7)})};
  f.pois = {{{0}}, {{0}}, {{1}}, {{0}}, {{0}}, {{0}}, {{1}}};
  f.overrides[40].elems = 5;
  // The record of the last street ends with the bits-or-length of table 50;
  // its number of elements, which the record decoding takes, says 40, so the
  // decoded sample of street 1 is missing while its walk line is there.
  f.overrides[50].elems = 40;
  Bytes file = writer::BuildTabFile(f);
  uint32_t area = TabDescriptorOf(file, 50).addr;
  ASSERT_EQ(TabDescriptorOf(file, 50).bitsOrLen, 43u);

  TempDir dir;
  TabDumpRun r = RunTabDump(dir, file);
  EXPECT_EQ(r.run.status, 0);
  const std::string samples =
      "000000: 0001(000001)[] 0002(000001)[04 11 aa bb ] 0000(000001)[] 0007(000001)[] 0006(000001)[] "
      "0004(000001)[00 05 01 ] 0005(000001)[00 05 01 02 03 ] 0001(000001)[] \n";
  EXPECT_NE(r.run.out.find(TextModeBytes(TabSectionHead(file, 27) + samples + "0000:  ")), std::string::npos);
  EXPECT_EQ(WalkLines(r.run.out),
            TextModeBytes("0000:  00000000(040)  -->  c00002(*) 000001(-) 000002(+) 04 11 aa bb  000000(V) "
                          "000007(V) 000006(E) 000004(#) 00 05 01  000005(#) 00 05 01 02 03  000001(-) @: ee \n"
                          "0001:  00000028(003)  -->  000007(E) \n"));
  EXPECT_NE(r.run.out.find(TextModeBytes(Hyphens(40) + "\nMin1 = c00002, Max1=c00002\nMin2 = 000001, Max2=000005\n")),
            std::string::npos);
  // Both searched blocks are reported, by the sample of street 0 and by
  // its walk line.
  const std::string notInXa = Fmt("Not in xa[]: addr=%06x, bOff=19, 00 05 --> -1\n", area) +
                              Fmt("Not in xa[]: addr=%06x, bOff=1f, 00 05 --> -1\n", area);
  EXPECT_EQ(r.run.err, TextModeBytes(notInXa + notInXa));
  EXPECT_EQ(r.side[0], TextModeBytes("04 11 aa bb  (4)\n00 05 01  (3)\n00 05 01 02 03  (5)\n"));
  EXPECT_EQ(r.side[1], TextModeBytes("(4)  04 11 aa bb \n(3)  00 05 01 \n(5)  00 05 01 02 03 \n"));
  // One line per pair of first bytes, with the longest length met.
  EXPECT_EQ(r.side[2], TextModeBytes("xa[0x00][0x05] = 5\nxa[0x04][0x11] = 4\n"));
}

TEST(TabDumpStreets, LongLinesContinue) {
  // Items of 10 characters ("000000(V) ") after a head of 28 and one item
  // of 32 (a 7-byte block): after 794 of them the line holds exactly 8000
  // characters, which is not yet more than 8000, so one more item follows
  // before the continuation. The continuation counts 28 characters, its
  // newline included: an item of 23 (a 4-byte block) and 795 more items
  // make 8001, and the line breaks again.
  std::vector<writer::TabItem> items = {PoiItem(1, {0x04, 0x47, 1, 2, 3, 4, 5})};
  for (int i = 0; i < 795; i++) items.push_back(RawItem(0));
  items.push_back(PoiItem(2, {0x02, 0x02, 1, 2}));
  for (int i = 0; i < 795 + 3; i++) items.push_back(RawItem(0));
  TabFile f;
  f.streets = {TabStreetOf("Lang", writer::kTabNone, items)};
  f.pois = {{{0}}, {{0}}};
  const size_t len = items.size() * 3 + 7 + 4;
  ASSERT_EQ(len, 4796u);

  TempDir dir;
  TabDumpRun r = RunTabDump(dir, writer::BuildTabFile(f));
  auto zeros = [](int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "000000(V) ";
    return s;
  };
  const std::string more = "\n                      -->  ";
  EXPECT_EQ(WalkLines(r.run.out), TextModeBytes("0000:  00000000(4796)  -->  000001(+) 04 47 01 02 03 04 05  " +
                                                zeros(795) + more + "000002(+) 02 02 01 02  " + zeros(795) + more +
                                                zeros(3) + "\n"));
}

}  // namespace
