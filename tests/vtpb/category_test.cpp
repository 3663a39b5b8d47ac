/*
 * Tests for reading the category table of a POI file. Each test builds a file from the sample
 * description with the writer, opens it from a temporary directory and checks three calls: the
 * list of categories in use with their names in one language, the lookup of a single entry by
 * number, and the read of every raw field of one table entry. Out-of-range numbers, an empty table
 * and an element count larger than the file can hold are checked along with the normal cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/poi_sample.h"
#include "vtpb/category.h"

namespace {

// Turns a null pointer into a marker text, so that a null name and an empty name compare as
// different strings and std::string is never built from null.
std::string Str(const char* s) { return s ? s : "<null>"; }

}  // namespace

TEST(VTPB_GetCategories, ListsEntriesInUseByTablePosition) {
  TempDir dir;
  PoiPtr h = OpenPoi(dir, writer::BuildPoiFile(SamplePoiDesc()));
  struct Want {
    int index;
    const char* name;
    const char* subName;
  };
  // Expected entries in list order; index is the position in the category table, so the numbers
  // that are skipped are entries the list is expected to leave out.
  const Want ger[] = {{0, "Tankstelle", "Aral"},
                      {2, "Gastst\xE4tte", "Burger Place"},
                      {3, "Parking", ""},  // company wins over restaurant; ENG fallback for the name
                      {4, "Bahnhof", nullptr},
                      {11, "Sehensw\xFCrdigkeiten und Ausflugsziele der Region", nullptr}};
  VtpbCategoryList* list = VTPB_GetCategories(h.get(), "GER");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 5);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(list->cats[i].index, ger[i].index) << i;
    // The list is expected to report zero POIs for every entry, even for entry 3, which the single
    // lookup below reports as holding 70000.
    EXPECT_EQ(list->cats[i].poiCount, 0) << i;
    EXPECT_EQ(Str(list->cats[i].name), Str(ger[i].name)) << i;
    EXPECT_EQ(Str(list->cats[i].subName), Str(ger[i].subName)) << i;
  }
  VTPB_FreeCategories(list);
  // A null list must be accepted by the free call.
  VTPB_FreeCategories(nullptr);
}

TEST(VTPB_GetCategories, NoEntriesOrMoreThanTheFileHoldsGiveNull) {
  TempDir dir;
  writer::PoiFileDesc d = SamplePoiDesc();
  // With no entries at all, the call gives null rather than an empty list.
  d.categories.clear();
  EXPECT_EQ(VTPB_GetCategories(OpenPoi(dir, writer::BuildPoiFile(d), "none.poi").get(), "GER"), nullptr);
  d = SamplePoiDesc();
  // An element count of 0x10000000 that the file's bytes cannot back also gives null.
  d.indexOverride[writer::kPoiCategoryTable].elems = 0x10000000u;
  EXPECT_EQ(VTPB_GetCategories(OpenPoi(dir, writer::BuildPoiFile(d), "huge.poi").get(), "GER"), nullptr);
}

TEST(VTPB_GetCategory, FillsOneEntryAndZeroesUnusedOrMissingOnes) {
  TempDir dir;
  PoiPtr h = OpenPoi(dir, writer::BuildPoiFile(SamplePoiDesc()));
  struct Case {
    int number;
    const char* lang;
    int index, poiCount;
    const char* name;
    const char* subName;
  };
  const Case cases[] = {
      {3, "ENG", 3, 70000, "Parking", ""},  // a count beyond 16 bits in full
      {2, "ENG", 2, 3, "Restaurant", "Burger Place"},
      {4, "ENG", 4, 0, "", nullptr},  // neither ENG nor GER-for-ENG: empty, not null
      {1, "GER", 0, 0, nullptr, nullptr},  // not in use although it holds 5 POIs
      {12, "GER", 0, 0, nullptr, nullptr},
      {-1, "GER", 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Every field starts at a value the call must overwrite, so an entry that is left untouched
    // fails the zero checks.
    VtpbCategory cat{99, 99, nullptr, nullptr};
    VTPB_GetCategory(h.get(), &cat, c.lang, c.number);
    EXPECT_EQ(cat.index, c.index) << c.number;
    EXPECT_EQ(cat.poiCount, c.poiCount) << c.number;
    EXPECT_EQ(Str(cat.name), Str(c.name)) << c.number;
    EXPECT_EQ(Str(cat.subName), Str(c.subName)) << c.number;
    VTPB_FreeCategory(&cat);
    // Freeing is expected to clear the name pointer in the caller's struct.
    EXPECT_EQ(cat.name, nullptr);
  }
}

TEST(VtpbGetCatDesc, ReadsEveryFieldOfAnEntry) {
  writer::PoiFileDesc d = SamplePoiDesc();
  writer::PoiCategoryEntry& e = d.categories[2];
  e.FlgA = 0x8001;
  e.t1p1 = 2;
  e.t1p2 = 5;
  e.nObj2 = 0x10203;
  e.Off1 = 0x100;
  e.Off2 = 0x112;
  e.Off3 = 0x11E;
  e.nObj3 = 3;
  e.Bits3 = 17;
  e.Off4 = 0x125;
  e.nObj4 = 3;
  e.Bits4 = 0xFFFFFFFF;
  TempDir dir;
  PoiPtr h = OpenPoi(dir, writer::BuildPoiFile(d));
  VtpbCatDesc c{};
  // Len1 is set beforehand so the sum check below shows that the read overwrites all four length
  // fields.
  c.Len1 = 7;
  ASSERT_EQ(VtpbGetCatDesc(h.get(), 2, &c), 1);
  EXPECT_EQ(c.CIdx, 2);
  EXPECT_EQ(c.Idx1, 0);
  EXPECT_EQ(c.Idx2, 1);
  EXPECT_EQ(c.FlgA, 0x8001);
  EXPECT_EQ(c.t1p1, 2);
  EXPECT_EQ(c.t1p2, 5);
  EXPECT_EQ(c.nObj1, 3u);
  EXPECT_EQ(c.nObj2, 0x10203u);
  EXPECT_EQ(c.Off1, 0x100u);
  EXPECT_EQ(c.Off2, 0x112u);
  EXPECT_EQ(c.Off3, 0x11Eu);
  EXPECT_EQ(c.nObj3, 3u);
  EXPECT_EQ(c.Bits3, 17u);
  EXPECT_EQ(c.Off4, 0x125u);
  EXPECT_EQ(c.nObj4, 3u);
  EXPECT_EQ(c.Bits4, 0xFFFFFFFFu);
  EXPECT_EQ(c.Len1 + c.Len2 + c.Len3 + c.Len4, 0u);
  EXPECT_EQ(VtpbGetCatDesc(h.get(), 12, &c), 0);  // the number of entries
  EXPECT_EQ(VtpbGetCatDesc(h.get(), -1, &c), 0);
}
