#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/tab_fixture.h"
#include "access/lookahead.h"
#include "vttb/address_batch.h"
#include "vttb/lookup.h"

namespace {

using writer::ContextItem;
using writer::PoiItem;
using writer::TabFile;
using writer::kTabNone;

const std::string kLongStreet(70, 's');
const std::string kLongCity(70, 'c');

// Cities Bergdorf, Talheim and a long name; PLZ 12345, 67890, 99999.
// Entry 0: Bergdorf 12345; entry 1: Talheim 67890 in detail, Bergdorf
// 12345 in brief; entry 2: the long city, 99999.
// Street 0 Hauptstrasse (Strasse): POI 1, then entry 1, POIs 2 and 4.
// Street 1 Ring (Weg, entry 1): POIs 3 and 4.
// Street 2 (long name, no type, entry 2): POIs 5 and 4.
// POI 3 lies on streets 1 and 0 but is missing from street 0's record;
// POI 4 lies on all three; POI 5 on the last street only; POI 6 on none.
TabFile Town() {
  TabFile f;
  f.cities = {"Bergdorf", "Talheim", kLongCity};
  f.plzs = {"12345", "67890", "99999"};
  f.cityPlz = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 2, 2, 2}};
  f.types = {"Strasse", "Weg"};
  f.typeRecordLen = 40;  // longer than 32 bytes: record 2 lies beyond offset 40
  f.streets = {TabStreetOf("Hauptstrasse", 0, {PoiItem(1), ContextItem(1), PoiItem(2), PoiItem(4)}, 0),
               TabStreetOf("Ring", 1, {PoiItem(3), PoiItem(4)}, 1),
               TabStreetOf(kLongStreet, 2, {PoiItem(5), PoiItem(4)})};
  f.pois = {{{0}}, {{0}}, {{1, 0}}, {{0, 1, 2}}, {{2}}, {{}}};
  return f;
}

// Per slot "street|type|city|plz|city detail|plz detail", "-" when empty.
std::string Address(const VtxbPoi& p) {
  std::string s;
  for (int i = 0; i < 3; i++) {
    if (i) s += " / ";
    if (!p.addrValid[i]) {
      s += p.addrStreet[i][0] || p.addrCity[i][0] ? "dirty" : "-";
      continue;
    }
    s += std::string(p.addrStreet[i]) + "|" + p.addrStrTyp[i] + "|" + p.addrCity[i] + "|" + p.addrPlz[i] + "|" +
         p.addrCityDetail[i] + "|" + p.addrPlzDetail[i];
  }
  return s;
}

std::string Lookup(VttbHandle* tab, uint32_t poiNr, std::string* err) {
  VtxbPoi poi;
  std::memset(&poi, 'x', sizeof poi);  // everything the lookup leaves must be cleared
  for (int i = 0; i < 3; i++) poi.addrValid[i] = 1;
  testing::internal::CaptureStderr();
  VttbGetPoi(tab, poiNr, &poi);
  *err = testing::internal::GetCapturedStderr();
  return Address(poi);
}

TEST(AddressLookup, FillsUpToThreeAddresses) {
  const std::string berg = "Bergdorf|12345|Bergdorf|12345";
  const std::string tal = "Bergdorf|12345|Talheim|67890";
  const std::string longCity = kLongCity.substr(0, 62) + "|99999|" + kLongCity.substr(0, 62) + "|99999";
  const std::string longStreet = kLongStreet.substr(0, 62) + "|";
  struct Case {
    uint32_t poiNr;
    std::string address;
    std::string err;
  } cases[] = {
      {1, "Hauptstrasse|Strasse|" + berg + " / - / -", ""},
      {2, "Hauptstrasse|Strasse|" + tal + " / - / -", ""},
      {3, "Ring|Weg|" + tal + " / Hauptstrasse|Strasse|||| / -", ""},
      {4, "Hauptstrasse|Strasse|" + tal + " / Ring|Weg|" + tal + " / " + longStreet + "|" + longCity, ""},
      {5, longStreet + "|" + longCity + " / - / -", ""},
      {6, "- / - / -", ""},
      {0, "- / - / -", "Invalid: poiNr = 0x0\n"},
      {7, "- / - / -", "Invalid: poiNr = 0x7\n"},
  };
  TempDir dir;
  TabPtr tab = OpenTab(dir, Town());
  ASSERT_TRUE(tab);
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Lookup(tab.get(), c.poiNr, &err), c.address) << "POI " << c.poiNr;
    EXPECT_EQ(err, c.err) << "POI " << c.poiNr;
  }
  std::string err;
  EXPECT_EQ(Lookup(nullptr, 1, &err), "- / - / -");
  EXPECT_EQ(err, "");
}

TEST(AddressLookup, BrokenLinksEmptyOnlyTheirTexts) {
  struct Case {
    const char* what;
    int table;
    uint32_t element;
    uint32_t value;
    uint32_t poiNr;
    std::string address;
  } cases[] = {
      {"first of two streets missing", 29, 0, 0, 3, "- / Hauptstrasse|Strasse|||| / -"},
      {"no street name", 24, 0, 0, 1, "|Strasse|Bergdorf|12345|Bergdorf|12345 / - / -"},
      {"unknown street type", 25, 0, 3, 1, "Hauptstrasse||Bergdorf|12345|Bergdorf|12345 / - / -"},
      {"no brief city", 21, 0, 0, 1, "Hauptstrasse|Strasse||12345|Bergdorf|12345 / - / -"},
      {"city without name", 4, 0, 0, 1, "Hauptstrasse|Strasse||12345||12345 / - / -"},
      {"no detailed PLZ", 22, 0, 0, 1, "Hauptstrasse|Strasse|Bergdorf|12345|Bergdorf| / - / -"},
      {"PLZ without name", 12, 0, 0, 1, "Hauptstrasse|Strasse|Bergdorf||Bergdorf| / - / -"},
      {"city beyond table 4", 20, 0, 9, 1, "Hauptstrasse|Strasse|Bergdorf|12345||12345 / - / -"},
      {"record offset broken", 27, 1, 0, 1, "Hauptstrasse|Strasse|||| / - / -"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TabFile f = Town();
    f.overrides[c.table].set[c.element] = c.value;
    TabPtr tab = OpenTab(dir, f);
    ASSERT_TRUE(tab);
    std::string err;
    EXPECT_EQ(Lookup(tab.get(), c.poiNr, &err), c.address) << c.what;
    EXPECT_EQ(err, "") << c.what;
  }
}

// Names found once are given again without reading; a lookup that printed
// read warnings is made anew each time, warnings and all.
TEST(AddressLookup, RepeatedLookupsAnswerAndWarnAlike) {
  TempDir dir;
  TabFile f = Town();
  f.overrides[21].addr = 0x7FFFFFF0u;  // the brief cities lie beyond the file
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  const std::string address = "Hauptstrasse|Strasse||12345|Bergdorf|12345 / - / -";
  for (int round = 0; round < 3; round++) {
    std::string err;
    EXPECT_EQ(Lookup(tab.get(), 1, &err), address) << round;
    EXPECT_EQ(err,
              "WARNING: ReadCache(): read (addr=7ffffff0) returned ERROR!\n"
              "ERROR: GetBitsAddr(): byteAddr(2147483632) not in [0..0]\n")
        << round;
  }
}

// Addresses looked up ahead are given out in the listing's order exactly as
// the lookups in turn give them, warnings and messages at their place, over
// more than one chunk of look-ahead, on the listing's thread and on three
// look-ahead threads.
TEST(AddressLookup, LookAheadAnswersAndWarnsAsLookupsInTurn) {
  TempDir dir;
  TabFile f = Town();
  f.overrides[21].addr = 0x7FFFFFF0u;  // every brief city read fails
  f.overrides[21].elems = 2;           // ... of entries 0 and 1; entry 2 has none
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  const uint32_t pattern[] = {5, 1, 0, 4, 6, 2, 7, 3, 5, 5};
  const uint32_t count = VttbAddressBatch::kChunk + 7;
  auto poiNrOf = [&](uint32_t i) { return pattern[i % 10]; };
  // Both ways, each entry's warnings followed by a line of its own.
  auto run = [&](bool ahead, std::vector<std::string>* addresses) {
    VttbAddressBatch batch(tab.get(), count, poiNrOf);
    testing::internal::CaptureStderr();
    for (uint32_t i = 0; i < count; i++) {
      VtxbPoi poi;
      std::memset(&poi, 'x', sizeof poi);
      if (ahead) {
        batch.GetPoi(i, poiNrOf(i), &poi);
      } else {
        VttbGetPoi(tab.get(), poiNrOf(i), &poi);
      }
      addresses->push_back(Address(poi));
      std::fprintf(stderr, "-- %u\n", i);
    }
    return testing::internal::GetCapturedStderr();
  };
  std::vector<std::string> inTurn;
  const std::string inTurnErr = run(false, &inTurn);
  EXPECT_NE(inTurnErr.find("Invalid: poiNr = 0x7\n-- 6\n"), std::string::npos);
  for (int workers : {0, 3}) {
    SetLookAheadWorkers(workers);
    std::vector<std::string> ahead;
    EXPECT_EQ(run(true, &ahead), inTurnErr) << workers;
    EXPECT_EQ(ahead, inTurn) << workers;
    VttbAddressBatch batch(tab.get(), count, poiNrOf);
    // Entries asked for with another number than the listing had are looked up.
    VtxbPoi poi;
    batch.GetPoi(0, 1, &poi);
    std::string err;
    EXPECT_EQ(Address(poi), Lookup(tab.get(), 1, &err)) << workers;
  }
  SetLookAheadWorkers(-1);
}

// Look-ahead threads open their second handles themselves; where the file
// cannot be opened again (it was removed), every entry is looked up in turn.
TEST(AddressLookup, LookAheadWithoutSecondHandlesLooksUpInTurn) {
  TempDir dir;
  TabPtr tab = OpenTab(dir, Town());
  ASSERT_TRUE(tab);
  std::error_code gone;
  if (!std::filesystem::remove(dir.File("WCE_A.TAB"), gone) || gone) GTEST_SKIP() << "an open file cannot be removed here";
  const uint32_t pattern[] = {5, 1, 0, 4, 6, 2};
  const uint32_t count = VttbAddressBatch::kChunk + 3;
  auto poiNrOf = [&](uint32_t i) { return pattern[i % 6]; };
  SetLookAheadWorkers(3);
  VttbAddressBatch batch(tab.get(), count, poiNrOf);
  std::string err;
  for (uint32_t i = 0; i < count; i += 997) {
    VtxbPoi poi;
    batch.GetPoi(i, poiNrOf(i), &poi);
    EXPECT_EQ(Address(poi), Lookup(tab.get(), poiNrOf(i), &err)) << i;
  }
  EXPECT_EQ(VttbLookAheadHandle(tab.get(), 1), nullptr);
  SetLookAheadWorkers(-1);
}

TEST(AddressLookup, CityOfPlz) {
  struct Case {
    const char* what;
    int table;  // -1: no override
    uint32_t element;
    uint32_t value;
    uint32_t plzIdx;
    bool found;
    uint32_t city;
    std::string name;
  } cases[] = {
      {"city 0 is a city", -1, 0, 0, 0, true, 0, "Bergdorf"},
      {"second PLZ", -1, 0, 0, 1, true, 1, "Talheim"},
      {"long name cut to 63", -1, 0, 0, 2, true, 2, kLongCity.substr(0, 63)},
      {"PLZ beyond table 16", -1, 0, 0, 3, false, 0, ""},
      {"no first street", 16, 0, 0, 0, false, 0, ""},
      {"no street in table 38", 38, 0, 0, 0, false, 0, ""},
      {"street without entry", 26, 0, 0, 0, false, 0, ""},
      {"entry without city", 20, 0, 0, 0, false, 0, ""},
      {"city without name", 4, 0, 0, 0, true, 0, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TabFile f = Town();
    if (c.table >= 0) f.overrides[c.table].set[c.element] = c.value;
    TabPtr tab = OpenTab(dir, f);
    ASSERT_TRUE(tab);
    uint32_t city = 0xDEAD;
    EXPECT_EQ(VttbPlzIdxToCityIdx(tab.get(), c.plzIdx, &city), c.found ? 1 : 0) << c.what;
    if (c.found) {
      EXPECT_EQ(city, c.city) << c.what;
    }
    char name[64];
    std::memset(name, 'x', sizeof name);
    VttbPlzIdxToCityName(tab.get(), c.plzIdx, name, sizeof name);
    EXPECT_EQ(std::string(name), c.name) << c.what;
  }
}

TEST(AddressLookup, StreetCityLeavesTextsWhenPoiIsMissing) {
  TempDir dir;
  TabPtr tab = OpenTab(dir, Town());
  ASSERT_TRUE(tab);
  char cb[64] = "keep", pb[64] = "keep", cd[64] = "keep", pd[64] = "keep";
  VttbGetStreetCity(tab.get(), 0, 3, cb, 64, pb, 64, cd, 64, pd, 64);
  EXPECT_STREQ(cb, "keep");
  EXPECT_STREQ(pd, "keep");
  // Null buffers and sizes below 1 skip their texts.
  VttbGetStreetCity(tab.get(), 0, 2, nullptr, 64, pb, 0, cd, 64, pd, 8);
  EXPECT_STREQ(pb, "keep");
  EXPECT_STREQ(cd, "Talheim");
  EXPECT_STREQ(pd, "67890");
}

}  // namespace
