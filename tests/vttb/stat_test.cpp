#include <gtest/gtest.h>

#include "support/tab_fixture.h"
#include "vttb/stat.h"

namespace {

using writer::TabFile;
using writer::kTabNone;

const std::string kLongName(70, 'n');

// PLZ 10000 lies in city 0 (Aachen), 20000 in Bonn; the chain of 30000
// breaks at its first street, which has no default entry.
TabFile Region() {
  TabFile f;
  f.cities = {"Aachen", "Bonn", "Celle", kLongName};
  f.plzs = {"10000", "20000", "30000"};
  f.cityPlz = {{0, 0, 0, 0}, {1, 1, 1, 1}};
  f.streets = {TabStreetOf("A-Weg", 0, {}), TabStreetOf("B-Weg", 1, {}), TabStreetOf("C-Weg", kTabNone, {})};
  f.streets[2].cities = {2};
  f.streets[2].plzs = {2};
  return f;
}

std::string List(uint32_t streets, uint32_t count, const VttbStatEntry* list, bool plz) {
  std::string s = std::to_string(streets) + ":";
  for (uint32_t i = 0; list && i < count; i++) {
    s += " ";
    s += list[i].name;
    if (plz) s += std::string("=") + list[i].city;
  }
  if (!list && count) s += " (no list)";
  return s;
}

TEST(TabStat, ExtremesOfTheStreetCounts) {
  struct Case {
    const char* what;
    std::vector<uint32_t> counts;  // table 7, one per city
    std::map<uint32_t, uint32_t> nameRefs;  // table 4 values replaced
    std::string min;
    std::string max;
  } cases[] = {
      {"zeros ignored, ties in table order", {3, 0, 7, 3}, {}, "3: Aachen " + kLongName.substr(0, 63), "7: Celle"},
      {"all equal: both lists complete", {5, 5, 0, 5}, {}, "5: Aachen Bonn " + kLongName.substr(0, 63),
       "5: Aachen Bonn " + kLongName.substr(0, 63)},
      {"only zeros", {0, 0, 0, 0}, {}, "0:", "0:"},
      {"empty table", {}, {}, "0:", "0:"},
      {"nameless element leaves the last entry empty", {2, 2, 2, 9}, {{0, 0}}, "2: Bonn Celle ", "9: " + kLongName.substr(0, 63)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TabFile f = Region();
    f.overrides[7].values = c.counts;
    f.overrides[4].set = c.nameRefs;
    TabPtr tab = OpenTab(dir, f);
    ASSERT_TRUE(tab);
    VttbStat st{};
    VTTB_GetStat(tab.get(), &st);
    EXPECT_EQ(List(st.minCityStreets, st.minCityCount, st.minCities, false), c.min) << c.what;
    EXPECT_EQ(List(st.maxCityStreets, st.maxCityCount, st.maxCities, false), c.max) << c.what;
    EXPECT_EQ(st.minCityCount == 0, st.minCities == nullptr) << c.what;
    VTTB_FreeStat(&st);
    EXPECT_EQ(st.minCities, nullptr);
    EXPECT_EQ(st.maxCityCount, 0u);
  }
}

TEST(TabStat, SizesAndPlzLists) {
  TempDir dir;
  TabFile f = Region();
  f.streets[0].cities = {0, 1};  // street 0 lies in two cities
  f.fileLen = 0x80000000u;
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  VttbStat st{};
  VTTB_GetStat(tab.get(), &st);
  EXPECT_EQ(st.fileLength, 0x80000000u);
  EXPECT_EQ(st.cityCount, 4u);
  EXPECT_EQ(st.plzCount, 3u);
  EXPECT_EQ(st.streetUnique, 3u);
  EXPECT_EQ(st.streetTotal, 4u);
  EXPECT_EQ(List(st.minCityStreets, st.minCityCount, st.minCities, false), "1: Aachen Celle");
  EXPECT_EQ(List(st.maxCityStreets, st.maxCityCount, st.maxCities, false), "2: Bonn");
  // A PLZ in city 0 names that city; a broken chain gives no city.
  EXPECT_EQ(List(st.minPlzStreets, st.minPlzCount, st.minPlzs, true), "1: 10000=Aachen 20000=Bonn 30000=");
  EXPECT_EQ(List(st.maxPlzStreets, st.maxPlzCount, st.maxPlzs, true), "1: 10000=Aachen 20000=Bonn 30000=");
  VTTB_FreeStat(&st);
}

// Found by fuzzing: street counts of one bit each make every city an
// extreme, and the 128-byte list entries grew to a thousand times the file.
// A list of more entries than a quarter of the file's bytes counts as a
// failed allocation; the other list stays.
TEST(TabStat, ListLongerThanTheFileCouldDescribeFails) {
  constexpr uint32_t kCities = 20000;
  TempDir dir;
  TabFile f = Region();
  std::vector<uint32_t> counts(kCities, 1);
  counts.back() = 2;
  f.overrides[7].values = counts;
  std::vector<uint32_t> names(kCities, 1);
  names.back() = 13;  // Celle in the name pool
  f.overrides[4].values = names;
  TabPtr tab = OpenTab(dir, f);
  ASSERT_TRUE(tab);
  ASSERT_LT(tab->fileSize / 4, kCities - 1);
  VttbStat st{};
  VTTB_GetStat(tab.get(), &st);
  EXPECT_EQ(List(st.minCityStreets, st.minCityCount, st.minCities, false), "0:");
  EXPECT_EQ(List(st.maxCityStreets, st.maxCityCount, st.maxCities, false), "2: Celle");
  VTTB_FreeStat(&st);
}

}  // namespace
