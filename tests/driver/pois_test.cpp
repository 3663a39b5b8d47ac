/*
 * Writes a three-file map set (WCE_A.POI, .TAB and .MAP) from a description and runs "pois <cat>".
 * The listing is semicolon-separated: eight POI columns, then street, type, PLZ and city in brief
 * and detailed form for up to three address slots. Each POI's progress line goes to stderr as it
 * is read. Other tests read a category with VTPB_GetPoiSet and print it with PrintPoiSetExcel,
 * which must give the same bytes, and print a hand-built set in both forms.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/poi_report.h"
#include "support/map_set.h"
#include "support/run_tool.h"
#include "support/town_sample.h"
#include "vtmp/vtmp.h"
#include "vtpb/poiset.h"
#include "vtpb/strtree.h"
#include "vttb/vttb.h"

namespace {

// Origin 0.25 W, 50 N. Category 0: Tankstelle / Aral, six form, three POIs
// (on three streets, on one, on none and without texts); 1 to 11 not in use
// and empty; 12: Hotel / Burger Place (ENG only), split form, one POI whose
// street has another city/PLZ entry in force for it.
mapset::MapSetDesc ListingSet() {
  mapset::MapSetDesc d = TownSample();
  // The third origin value, 60, is the latitude whose cosine halves metres per degree of
  // longitude. Example: 111194 m east of -0.25 gives 1.749992, and 111194 m north of 50 gives
  // 50.999996.
  d.map = writer::MapWithOrigin(-0.25, 50.0, 60.0);
  mapset::MapSetCategory fuel;
  fuel.entry.CIdx = 1;
  fuel.entry.Idx1 = 1;
  // The first POI has address slots 0 to 2, the second has slot 0 only, and the third is
  // default-built with no texts and no address.
  fuel.pois = {TownPoi("Aral Nord", "0123 456", "Hauptstr.", "7", 111194, 111194, {{0}, {1}, {2}}),
               TownPoi("Aral S\xFC"
                       "d",
                       "", "", "", 0, 0, {{3}}),
               mapset::MapSetPoi{}};
  // One metre each way moves the third POI by about 0.000018° of longitude and 0.000009° of
  // latitude, to -0.249982, 50.000009.
  fuel.pois[2].east = fuel.pois[2].north = 1;
  mapset::MapSetCategory hotel;
  hotel.entry.CIdx = 2;
  hotel.entry.Idx2 = 1;
  hotel.split = true;
  // In split form east is 163841 m and north is 98306 m. At 55597 m per degree east and 111195 m
  // per degree north this gives 2.696928, 50.884091.
  hotel.pois = {TownPoi("Hotel Post", "", "", "", 5 * 32768 + 1, 3 * 32768 + 2, {{1, 0}})};
  d.categories = {fuel};
  // Indices 1 to 11 become default, empty categories, so the hotel lands at index 12 of 13.
  d.categories.resize(12);
  d.categories.push_back(hotel);
  return d;
}

const char kHeader[] =
    "CatName;CatSubName;PoiName;PoiPhone;PoiStreet;PoiHouse;PoiLon;PoiLat;Street1;StrTyp1;Plz1;City1;PlzDetail1;"
    "CityDetail1;Street2;StrTyp2;Plz2;City2;PlzDetail2;CityDetail2;Street3;StrTyp3;Plz3;City3;PlzDetail3;"
    "CityDetail3\n";

// The third POI has no address, so all 18 address columns are empty.
const std::string kFuel = std::string(kHeader) +
                          "Tankstelle;Aral;Aral Nord;0123 456;Hauptstr.;7;1.749992;50.999996;"
                          "Haupt;Str;12345;Musterstadt;12345;Musterstadt;"
                          "Linden;Weg;12345;Musterstadt;12346;Musterstadt-Nord;"
                          "Markt;;12345;Musterstadt;12345;Musterstadt\n"
                          "Tankstelle;Aral;Aral S\xFC"
                          "d;;;;-0.250000;50.000000;Ring;Str;12345;Musterstadt;12345;Musterstadt;;;;;;;;;;;;\n"
                          "Tankstelle;Aral;;;;;-0.249982;50.000009;;;;;;;;;;;;;;;;;;\n";
const std::string kFuelProgress = "Processing: 1 of 3: Aral Nord\nProcessing: 2 of 3: Aral S\xFC"
                                  "d\nProcessing: 3 of 3: \n";
const std::string kHotel = std::string(kHeader) +
                           "Hotel;Burger Place;Hotel Post;;;;2.696928;50.884091;"
                           "Linden;Weg;12345;Musterstadt;12345;Musterstadt;;;;;;;;;;;;\n";
const std::string kHotelProgress = "Processing: 1 of 1: Hotel Post\n";

TEST(PoisCommand, ListsTheCategoryNamedByTheWordAfterPois) {
  TempDir dir;
  ASSERT_TRUE(mapset::WriteMapSet(dir.Path(), ListingSet()));
  struct Case {
    std::vector<std::string> words;
    std::string out;
    std::string err;
  };
  // Only the first word after "pois" is read, as a leading unsigned number. Spaces and "+" are
  // skipped, the number ends at a non-digit, and no digits means 0. "-1" wraps to all ones, 2^32 +
  // 12 saturates instead of wrapping to 12, and 2^32 - 12 equals -12. Those, 1 and 13 all print
  // nothing.
  const Case cases[] = {
      {{}, kFuel, kFuelProgress},  // no word: category 0
      {{"0", "12"}, kFuel, kFuelProgress},
      {{"abc"}, kFuel, kFuelProgress},
      {{"12abc"}, kHotel, kHotelProgress},
      {{" +12"}, kHotel, kHotelProgress},
      {{"1"}, "", ""},            // not in use and without POIs
      {{"13"}, "", ""},           // the number of categories
      {{"-1"}, "", ""},           // all 32 bits set
      {{"4294967308"}, "", ""},   // beyond 32 bits: the largest number, not 12
      {{"4294967284"}, "", ""},   // -12 as a 32-bit number
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-dir", dir.Path(), "pois"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
    ToolRun r = RunNavdump(args);
    EXPECT_EQ(r.out, TextModeBytes(c.out));
    EXPECT_EQ(r.err, TextModeBytes(c.err));
    EXPECT_EQ(r.status, 0);
  }

  std::string report = dir.File("report.txt");
  // With -out the listing goes to the file, but progress lines stay on stderr.
  ToolRun r = RunNavdump({"-dir", dir.Path(), "-out", report, "pois", "12"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, TextModeBytes(kHotelProgress));
  EXPECT_EQ(ReadFileBytes(report), TextModeBytes(kHotel));
}

TEST(PoisCommand, EndsSilentlyWhenAFileOfTheSetIsMissing) {
  // Each iteration writes a fresh set and removes one of its files. The run then prints nothing at
  // all and exits with 0.
  for (const char* missing : {"WCE_A.POI", "WCE_A.TAB", "WCE_A.MAP"}) {
    SCOPED_TRACE(missing);
    TempDir dir;
    ASSERT_TRUE(mapset::WriteMapSet(dir.Path(), ListingSet()));
    ASSERT_EQ(std::remove(dir.File(missing).c_str()), 0);
    ToolRun r = RunNavdump({"-dir", dir.Path(), "pois", "0"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// The listing prints each POI as it is read; printing the whole set
// afterwards gives the same bytes.
TEST(PoiSetExcel, PrintsWhatTheListingPrints) {
  TempDir dir;
  ASSERT_TRUE(mapset::WriteMapSet(dir.Path(), ListingSet()));
  // Clears the global string index table and its read flag so this test does not reuse a table
  // another test loaded.
  FreeStrIdxTab(&gStrIdxTab);
  gStrIdxTabRead = 0;
  VtpbHandle* poi = VTPB_Open(dir.File("WCE_A.POI").c_str(), stderr);
  VttbHandle* tab = VTTB_Open(dir.File("WCE_A.TAB").c_str(), stderr);
  VtmpHandle* map = VTMP_Open(dir.File("WCE_A.MAP").c_str(), stderr);
  ASSERT_TRUE(poi && tab && map);
  // The origin is copied into the POI handle before reading. The degrees in kFuel and kHotel are
  // computed from it.
  VTMP_GetOrigin(map, &poi->lon0, &poi->lat0, &poi->double6, &poi->refLat);
  for (int32_t number : {0, 12}) {
    testing::internal::CaptureStderr();
    // Reading the set prints the same progress lines as the command.
    VtpbPoiSet* set = VTPB_GetPoiSet(poi, tab, number, "GER");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), number == 0 ? kFuelProgress : kHotelProgress);
    ASSERT_NE(set, nullptr);
    std::string path = dir.File("excel.txt");
    // The file is opened in binary, so it is compared with kFuel directly, without TextModeBytes.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    PrintPoiSetExcel(f, set);
    std::fclose(f);
    EXPECT_EQ(ReadFileBytes(path), number == 0 ? kFuel : kHotel);
    VTPB_FreePoiSet(set);
  }
  VTPB_Close(poi);
  VTTB_Close(tab);
  VTMP_Close(map);
}

// A hand-made set: names absent, one POI with a type and equal brief and
// detailed forms, another with a differing detailed PLZ and an empty type.
TEST(PoiSetBlocks, PrintsReadableBlocks) {
  // Zero-filled, so every text is empty and every address slot is invalid until set below.
  VtxbPoi pois[2] = {};
  std::snprintf(pois[0].name, kTextField, "Aral");
  std::snprintf(pois[0].phone, kTextField, "0123");
  std::snprintf(pois[0].coords, kTextField, "1234bc 56789a = 1234 5678 9abc = 00ac 0024 34bc 789a");
  pois[0].lon = 9.5;
  pois[0].lat = -0.25;
  // Only slot 1 is valid. The block shows one "Main-St" address, and the semicolon line puts it in
  // the Street2 columns.
  pois[0].addrValid[1] = 1;
  const char* fields0[6] = {"Main", "St", "12345", "Town", "12345", "Town"};
  // Pointers to slot arrays let one loop fill slot 1 of all six address fields.
  char(*blocks[6])[kTextField] = {pois[0].addrStreet, pois[0].addrStrTyp, pois[0].addrPlz,
                                  pois[0].addrCity,   pois[0].addrPlzDetail, pois[0].addrCityDetail};
  for (int f = 0; f < 6; f++) std::snprintf(blocks[f][1], kTextField, "%s", fields0[f]);
  // Slots 0 and 2 are valid; slot 2 has only empty texts and prints as blank separators. Slot 0
  // has an empty type, so it shows no "-", and its differing detailed PLZ adds the bracket.
  pois[1].addrValid[0] = pois[1].addrValid[2] = 1;
  std::snprintf(pois[1].addrStreet[0], kTextField, "Ring");
  std::snprintf(pois[1].addrPlz[0], kTextField, "12345");
  std::snprintf(pois[1].addrCity[0], kTextField, "Town");
  std::snprintf(pois[1].addrPlzDetail[0], kTextField, "12346");
  std::snprintf(pois[1].addrCityDetail[0], kTextField, "Town");
  // Both name pointers are null, so the header shows " / " and the CatName and CatSubName columns
  // stay empty.
  VtpbPoiSet set = {nullptr, nullptr, 2, pois};

  TempDir dir;
  std::string path = dir.File("blocks.txt");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  MyPrintPoiSet(f, &set);
  PrintPoiSetExcel(f, &set);
  std::fclose(f);
  EXPECT_EQ(ReadFileBytes(path),
            "\nPoiSet:  / , 2 Elements\n\n"
            "00: Aral\n"
            "    Tel:       0123\n"
            "    Strasse:   \n"
            "    Haus:      \n"
            "    Coords:    1234bc 56789a = 1234 5678 9abc = 00ac 0024 34bc 789a\n"
            "    Longitude: 9.500000\n"
            "    Latitude:  -0.250000\n"
            "    Addr:      Main-St, 12345 Town   \n\n"
            "01: \n"
            "    Tel:       \n"
            "    Strasse:   \n"
            "    Haus:      \n"
            "    Coords:    \n"
            "    Longitude: 0.000000\n"
            "    Latitude:  0.000000\n"
            "    Addr:      Ring, 12345 Town [12346 Town]   ,     \n\n" +
                std::string(kHeader) +
                ";;Aral;0123;;;9.500000;-0.250000;;;;;;;Main;St;12345;Town;12345;Town;;;;;;\n"
                ";;;;;;0.000000;0.000000;Ring;;12345;Town;12346;Town;;;;;;;;;;;;\n");
}

}  // namespace

// A line is assembled in one piece: the longest texts and degrees of the
// largest magnitude still print exactly as the formats print them.
TEST(PoiSetExcel, LongestFieldsPrintAsTheFormatsPrintThem) {
  VtxbPoi p;
  // memset then a NUL at index 63 leaves each text field holding 63 'x' characters.
  std::memset(&p, 'x', sizeof p);
  auto fill = [](char* field) { field[63] = 0; };
  for (char* f : {p.name, p.phone, p.street, p.house}) fill(f);
  for (int i = 0; i < 3; i++) {
    p.addrValid[i] = 1;
    for (char* f : {p.addrStreet[i], p.addrStrTyp[i], p.addrPlz[i], p.addrCity[i], p.addrPlzDetail[i],
                    p.addrCityDetail[i]}) {
      fill(f);
    }
  }
  // %.6f of -DBL_MAX prints more than 300 digits, which together with a 255-character name makes a
  // very long line.
  p.lon = -1.7976931348623157e308;
  p.lat = 1e300;
  std::string name(255, 'N');
  TempDir dir;
  std::string mine = dir.File("mine.txt");
  std::string ref = dir.File("ref.txt");
  FILE* f = std::fopen(mine.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // A null sub-name prints as an empty column, matching the "" in the reference line.
  PrintPoiExcelLine(f, name.c_str(), nullptr, p);
  std::fclose(f);
  f = std::fopen(ref.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Reference line printed field by field with the same formats. The comparison holds only if
  // PrintPoiExcelLine neither cuts nor reorders any field.
  std::fprintf(f, "%s;%s;%s;%s;%s;%s;%.6f;%.6f", name.c_str(), "", p.name, p.phone, p.street, p.house, p.lon, p.lat);
  for (int i = 0; i < 3; i++) {
    std::fprintf(f, ";%s;%s;%s;%s;%s;%s", p.addrStreet[i], p.addrStrTyp[i], p.addrPlz[i], p.addrCity[i],
                 p.addrPlzDetail[i], p.addrCityDetail[i]);
  }
  std::fprintf(f, "\n");
  std::fclose(f);
  EXPECT_EQ(ReadFileBytes(mine), ReadFileBytes(ref));
}
