#include "vtpb/poiset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "access/tablist.h"
#include "support/map_set.h"
#include "support/poi_sample.h"
#include "support/tab_fixture.h"
#include "support/town_sample.h"
#include "vtpb/strtree.h"

namespace {

using mapset::MapSetCategory;
using mapset::MapSetParts;
using mapset::MapSetPoi;

struct SetFree {
  void operator()(VtpbPoiSet* s) const { VTPB_FreePoiSet(s); }
};
using SetPtr = std::unique_ptr<VtpbPoiSet, SetFree>;

MapSetCategory Category(uint16_t cIdx, bool split, std::vector<MapSetPoi> pois) {
  MapSetCategory c;
  c.entry.CIdx = cIdx;
  c.split = split;
  c.pois = std::move(pois);
  return c;
}

MapSetPoi At(uint32_t east, uint32_t north) {
  MapSetPoi p;
  p.east = east;
  p.north = north;
  return p;
}

// The query reads the process-wide decoding tree once; every test brings
// its own POI file, so the tree is dropped before each.
class PoiSetQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeStrIdxTab(&gStrIdxTab);
    gStrIdxTabRead = 0;
  }

  // Writes the map set and opens its POI and TAB file, with the origin
  // 10 E, 50 N and reference latitude 60 copied into the POI handle.
  void Open(const MapSetParts& parts) {
    mapset::MapSetFiles f = mapset::BuildMapSet(parts);
    poi_ = OpenPoi(dir_, f.poi, "WCE_A.POI");
    ASSERT_NE(poi_, nullptr);
    writer::WriteFile(dir_.File("WCE_A.TAB"), f.tab);
    tab_ = TabPtr(VTTB_Open(dir_.File("WCE_A.TAB").c_str(), stderr));
    ASSERT_NE(tab_, nullptr);
    poi_->lon0 = 10.0;
    poi_->lat0 = 50.0;
    poi_->refLat = 60.0;
  }
  void Open(const mapset::MapSetDesc& d) { Open(mapset::LayOutMapSet(d)); }

  // The set; what the query printed on standard error goes to err_.
  SetPtr Query(int32_t number, bool withTab = true) {
    testing::internal::CaptureStderr();
    SetPtr set(VTPB_GetPoiSet(poi_.get(), withTab ? tab_.get() : nullptr, number, "GER"));
    err_ = testing::internal::GetCapturedStderr();
    return set;
  }

  TempDir dir_;
  PoiPtr poi_;
  TabPtr tab_;
  std::string err_;
};

std::string Coords(const VtxbPoi& p) { return p.coords; }

TEST_F(PoiSetQuery, PositionsInBothFormsWithTheirRawWords) {
  // Six form 1234 5678 9abc; split form north tile 3, east tile 5,
  // S2 8001 (bit 15 is dropped), S3 2; 111194 m east and north.
  mapset::MapSetDesc d = TownSample();
  d.categories = {Category(1, false, {At(0x1234BC, 0x56789A), At(111194, 111194)}),
                  Category(1, true, {At(5 * 32768 + 1, 3 * 32768 + 2), At(111194, 111194)})};
  MapSetParts parts = mapset::LayOutMapSet(d);
  const writer::PoiCategoryEntry& split = parts.poi.categories[1];
  parts.poi.poiData[split.Off2 + 1] |= 0x80;   // S2 of the first POI: 8001
  Open(parts);

  struct Want {
    int32_t category;
    int32_t poi;
    int32_t east, north;
    const char* coords;
    const char* lon;
    const char* lat;
  };
  const Want wants[] = {
      {0, 0, 0x1234BC, 0x56789A, "1234bc 56789a = 1234 5678 9abc = 00ac 0024 34bc 789a", nullptr, nullptr},
      {0, 1, 111194, 111194, "01b25a 01b25a = 01b2 01b2 5a5a = 0003 0003 325a 325a", "11.999992", "50.999996"},
      {1, 0, 163841, 98306, "028001 018002 = 0003 0005 8001 0002 = 0280 0180 0201", nullptr, nullptr},
      {1, 1, 111194, 111194, "01b25a 01b25a = 0003 0003 325a 325a = 01b2 01b2 5a5a", "11.999992", "50.999996"},
  };
  SetPtr sets[2] = {Query(0), Query(1)};
  for (const Want& w : wants) {
    SCOPED_TRACE(testing::Message() << "category " << w.category << " POI " << w.poi);
    ASSERT_NE(sets[w.category], nullptr);
    ASSERT_EQ(sets[w.category]->count, 2);
    const VtxbPoi& p = sets[w.category]->pois[w.poi];
    EXPECT_EQ(p.lonMeters, w.east);
    EXPECT_EQ(p.latMeters, w.north);
    EXPECT_EQ(Coords(p), w.coords);
    if (w.lon) {
      char deg[64];
      std::snprintf(deg, sizeof deg, "%.6f %.6f", p.lon, p.lat);
      EXPECT_EQ(std::string(deg), std::string(w.lon) + " " + w.lat);
      EXPECT_LT(p.lon, 12.0);
      EXPECT_LT(p.lat, 51.0);
    }
  }
}

// Level-2 records give a POI its east tile, level-1 records give that
// group its north tile; of several covering records the first in file order
// counts, and a POI that no chain covers has no position.
TEST_F(PoiSetQuery, SplitGroupsFirstCoveringRecordWins) {
  mapset::MapSetDesc d = TownSample();
  std::vector<MapSetPoi> pois;
  for (uint32_t i = 0; i < 5; i++) pois.push_back(At(i * 32768 + 10 + i, i * 32768 + 20 + i));
  d.categories = {Category(1, true, pois)};
  MapSetParts parts = mapset::LayOutMapSet(d);
  const writer::PoiCategoryEntry& e = parts.poi.categories[0];
  ASSERT_EQ(e.t1p1, 5);
  ASSERT_EQ(e.t1p2, 5);
  struct Group {
    uint16_t word, first, count;
  };
  const Group level1[5] = {{3, 1, 1}, {4, 0, 2}, {5, 5, 1}, {6, 7, 3}, {7, 4, 0}};
  const Group level2[5] = {{7, 1, 2}, {8, 0, 2}, {9, 4, 1}, {10, 4, 0}, {11, 60000, 5}};
  size_t at = e.Off1;
  for (const Group* level : {level1, level2}) {
    for (int k = 0; k < 5; k++, at += 6) {
      for (int f = 0; f < 3; f++) {
        uint16_t v = f == 0 ? level[k].word : f == 1 ? level[k].first : level[k].count;
        parts.poi.poiData[at + 2 * f] = static_cast<uint8_t>(v);
        parts.poi.poiData[at + 2 * f + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
  Open(parts);
  SetPtr set = Query(0);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->count, 5);
  struct Want {
    int32_t east, north;  // -1: no position
  };
  const Want wants[5] = {
      {8 * 32768 + 10, 3 * 32768 + 20},  // level 2: record 1; level 1: record 0 before record 1
      {7 * 32768 + 11, 4 * 32768 + 21},  // level 2: record 0 before record 1; level 1: record 1
      {7 * 32768 + 12, 4 * 32768 + 22},
      {-1, -1},  // in no level-2 record
      {-1, -1},  // its level-2 record 2 lies in no level-1 record
  };
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const VtxbPoi& p = set->pois[i];
    if (wants[i].east < 0) {
      EXPECT_EQ(p.lonMeters, 0);
      EXPECT_EQ(p.latMeters, 0);
      EXPECT_EQ(p.lon, 0.0);
      EXPECT_EQ(p.lat, 0.0);
      EXPECT_EQ(Coords(p), "");
    } else {
      EXPECT_EQ(p.lonMeters, wants[i].east);
      EXPECT_EQ(p.latMeters, wants[i].north);
    }
  }
}

TEST_F(PoiSetQuery, TextsAndAddressesFollowTheirReferences) {
  mapset::MapSetDesc d = TownSample();
  std::vector<MapSetPoi> pois = {
      TownPoi("Aral Nord", "0123 456", "Hauptstr.", "7", 100, 200, {{0}, {1}, {2}}),
      TownPoi("Aral Ring", "", "", "", 300, 400, {{3}}),
      At(1, 2),  // no texts: name reference 0
      TownPoi("Lost", "1", "2", "3", 5, 6, {{0}}),
      TownPoi("Nowhere", "", "", "", 7, 8, {{0}}),
  };
  pois[3].nameRef = 0x00FFFFFF;  // beyond the file: reads as nothing
  pois[3].addrRef = 0;           // invalid for the TAB lookups
  pois[4].addrRef = 999;         // beyond the TAB file's POIs
  d.categories = {Category(1, false, pois)};
  d.categories[0].bits4 = 24;
  Open(d);

  SetPtr withTab = Query(0);
  ASSERT_NE(withTab, nullptr);
  ASSERT_EQ(withTab->count, 5);
  const VtxbPoi* p = withTab->pois;
  EXPECT_STREQ(p[0].name, "Aral Nord");
  EXPECT_STREQ(p[0].phone, "0123 456");
  EXPECT_STREQ(p[0].street, "Hauptstr.");
  EXPECT_STREQ(p[0].house, "7");
  const char* streets[3] = {"Haupt", "Linden", "Markt"};
  const char* types[3] = {"Str", "Weg", ""};
  const char* cityDetail[3] = {"Musterstadt", "Musterstadt-Nord", "Musterstadt"};
  const char* plzDetail[3] = {"12345", "12346", "12345"};
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(p[0].addrValid[k], 1);
    EXPECT_STREQ(p[0].addrStreet[k], streets[k]);
    EXPECT_STREQ(p[0].addrStrTyp[k], types[k]);
    EXPECT_STREQ(p[0].addrCity[k], "Musterstadt");
    EXPECT_STREQ(p[0].addrPlz[k], "12345");
    EXPECT_STREQ(p[0].addrCityDetail[k], cityDetail[k]);
    EXPECT_STREQ(p[0].addrPlzDetail[k], plzDetail[k]);
  }
  EXPECT_STREQ(p[1].addrStreet[0], "Ring");
  EXPECT_EQ(p[1].addrValid[1] + p[1].addrValid[2], 0);
  for (int i = 2; i < 4; i++) {  // name references 0 and beyond the file
    SCOPED_TRACE(i);
    EXPECT_STREQ(p[i].name, "");
    EXPECT_STREQ(p[i].phone, "");
    EXPECT_STREQ(p[i].street, "");
    EXPECT_STREQ(p[i].house, "");
  }
  EXPECT_STREQ(p[4].name, "Nowhere");
  EXPECT_EQ(p[3].addrValid[0] + p[4].addrValid[0], 0);
  EXPECT_EQ(p[2].addrValid[0], 0);  // a TAB POI on no street
  // The lookups report the two broken address references.
  EXPECT_NE(err_.find("Invalid: poiNr = 0x0\n"), std::string::npos);
  EXPECT_NE(err_.find("Invalid: poiNr = 0x3e7\n"), std::string::npos);
  EXPECT_NE(err_.find("Processing: 5 of 5: Nowhere\n"), std::string::npos);

  // Without a TAB file the blocks stay empty and only progress is printed.
  SetPtr noTab = Query(0, false);
  ASSERT_NE(noTab, nullptr);
  for (int i = 0; i < 5; i++) {
    for (int k = 0; k < 3; k++) EXPECT_EQ(noTab->pois[i].addrValid[k], 0);
    EXPECT_STREQ(noTab->pois[i].addrStreet[0], "");
  }
  EXPECT_STREQ(noTab->pois[0].name, "Aral Nord");
  // The record beyond the file is decoded (and reported) before its
  // progress line.
  const uint32_t record = VtxbTabAddr(poi_->tabs, kVtpbData1) + 0x00FFFFFF - 1;
  char line[160];
  std::snprintf(line, sizeof line,
                "WARNING: ReadCache(): read (addr=%x) returned ERROR!\n"
                "ERROR: GetBitsAddr(): byteAddr(%u) not in [0..0]\n",
                record, record);
  std::string beyond;
  for (int k = 0; k < 4; k++) beyond += line;
  EXPECT_EQ(err_, "Processing: 1 of 5: Aral Nord\nProcessing: 2 of 5: Aral Ring\nProcessing: 3 of 5: \n" + beyond +
                      "Processing: 4 of 5: \nProcessing: 5 of 5: Nowhere\n");
}

// Which category numbers and entries give a set, and with which names.
TEST_F(PoiSetQuery, CategoryNumbersAndEntries) {
  mapset::MapSetDesc d = TownSample();
  MapSetCategory named = Category(1, false, {TownPoi("A", "", "", "", 1, 1), TownPoi("B", "", "", "", 2, 2)});
  named.entry.Idx1 = 1;  // company wins over restaurant
  named.entry.Idx2 = 1;
  MapSetCategory restaurant = Category(2, true, {TownPoi("C", "", "", "", 3, 3)});
  restaurant.entry.Idx2 = 1;
  MapSetCategory unused = Category(0, false, {TownPoi("D", "", "", "", 4, 4)});
  MapSetCategory empty = Category(1, false, {});
  MapSetCategory huge = Category(1, false, {TownPoi("E", "", "", "", 5, 5)});
  MapSetCategory overflow = huge;
  MapSetCategory noNameBits = Category(1, false, {TownPoi("F", "", "", "", 6, 6)});
  d.categories = {named, restaurant, unused, empty, huge, overflow, noNameBits};
  MapSetParts parts = mapset::LayOutMapSet(d);
  parts.poi.categories[4].nObj1 = 0x7FFFFFFF;  // far more than the file could hold
  parts.poi.categories[5].nObj1 = 0x80000000;  // negative as a count
  parts.poi.categories[6].Bits4 = 0;           // every name reference reads 0
  Open(parts);

  struct Case {
    int32_t number;
    int32_t count;  // 0: no set
    const char* name;
    const char* subName;
    const char* firstPoi;
  };
  const Case cases[] = {
      {0, 2, "Tankstelle", "Aral", "A"},
      {1, 1, "Hotel", "Burger Place", "C"},
      {2, 1, nullptr, nullptr, "D"},  // not in use: still its POIs, without names
      {3, 0, nullptr, nullptr, nullptr},  // no POIs
      {4, 0, nullptr, nullptr, nullptr},
      {5, 0, nullptr, nullptr, nullptr},
      {6, 1, "Tankstelle", nullptr, ""},
      {7, 0, nullptr, nullptr, nullptr},  // the number of categories
      {-1, 0, nullptr, nullptr, nullptr},
      {INT32_MIN, 0, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    SetPtr set = Query(c.number);
    if (c.count == 0) {
      EXPECT_EQ(set, nullptr);
      EXPECT_EQ(err_, "");
      continue;
    }
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, c.count);
    EXPECT_EQ(set->name ? std::string(set->name) : "(none)", c.name ? c.name : "(none)");
    EXPECT_EQ(set->subName ? std::string(set->subName) : "(none)", c.subName ? c.subName : "(none)");
    EXPECT_STREQ(set->pois[0].name, c.firstPoi);
  }
  EXPECT_EQ(VTPB_GetPoiSet(nullptr, tab_.get(), 0, "GER"), nullptr);
  VTPB_FreePoiSet(nullptr);
}

}  // namespace
