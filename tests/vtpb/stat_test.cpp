/*
 * Tests VTPB_GetStat, which gathers the file length, the language and category icon counts, the
 * POI total and one entry per category with its count and names. VTPB_FreeStat releases that array
 * and resets the count.
 */
#include <gtest/gtest.h>

#include "support/poi_sample.h"
#include "vtpb/stat.h"

TEST(VTPB_GetStat, CountsEntriesInUseAndListsEveryEntry) {
  TempDir dir;
  writer::Bytes bytes = writer::BuildPoiFile(SamplePoiDesc());
  PoiPtr h = OpenPoi(dir, bytes);
  VtpbStat s{};
  VTPB_GetStat(h.get(), &s, "GER");
  EXPECT_EQ(s.fileLength, bytes.size());
  EXPECT_EQ(s.langCount, 2u);
  EXPECT_EQ(s.catIconCount, 7u);
  EXPECT_EQ(s.poiTotal, 12 + 3 + 70000 + 1);  // the 5 POIs of the unused entry 1 do not count
  ASSERT_EQ(s.catCount, 12u);
  ASSERT_NE(s.catStats, nullptr);
  // The unused entry 1 reports no POIs and null names, while entries in use get strings.
  EXPECT_EQ(s.catStats[1].poiCount, 0u);
  EXPECT_EQ(s.catStats[1].name, nullptr);
  EXPECT_EQ(s.catStats[1].subName, nullptr);
  EXPECT_EQ(s.catStats[3].poiCount, 70000u);
  EXPECT_STREQ(s.catStats[3].name, "Parking");
  // An entry in use without a subname gets an empty string, not null.
  EXPECT_STREQ(s.catStats[3].subName, "");
  VTPB_FreeStat(&s);
  EXPECT_EQ(s.catStats, nullptr);
  EXPECT_EQ(s.catCount, 0u);
  VTPB_FreeStat(&s);  // a second release does nothing
  VTPB_FreeStat(nullptr);
}

// A category count larger than the file leaves no array and a POI total of 0. The language and
// icon counts are still filled.
TEST(VTPB_GetStat, WithoutCategoryArrayKeepsTheOtherNumbers) {
  TempDir dir;
  writer::PoiFileDesc d = SamplePoiDesc();
  d.indexOverride[writer::kPoiCategoryTable].elems = 0x10000000u;  // more than the file holds
  PoiPtr h = OpenPoi(dir, writer::BuildPoiFile(d));
  VtpbStat s{};
  VTPB_GetStat(h.get(), &s, "GER");
  EXPECT_EQ(s.catCount, 0u);
  EXPECT_EQ(s.catStats, nullptr);
  EXPECT_EQ(s.poiTotal, 0);
  EXPECT_EQ(s.langCount, 2u);
  EXPECT_EQ(s.catIconCount, 7u);
}
