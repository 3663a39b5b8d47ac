#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/run_mkmapset.h"
#include "tools/mkmapset/description.h"

namespace {

using mkmapset::MapSetSource;
using writer::MapSetPlace;

// Fourteen lines; a case appends its own as line 15.
const char kBase[] =
    "title     Test set\n"
    "origin    47.0N 8.0E\n"
    "languages GER ENG\n"
    "catname   fuel | GER=Tankstelle | ENG=Petrol station | icon=7\n"
    "company   aral | GER=Petrolia\n"
    "category  fuel | name=fuel | company=aral | form=split\n"
    "city      a    | Altdorf\n"
    "city      a2   | Altdorf-S\xC3\xBC" "d\n"
    "postcode  1000\n"
    "postcode  1001 | CH-1001\n"
    "street    main | Hauptstra\xC3\x9F" "e | Str | a | 1000\n"
    "street    side | Seitenweg \\| Ost |  | a/a2 | 1000/1001\n"
    "poi fuel | Tankstelle Meier | 055 123 | Hauptstra\xC3\x9F" "e | 12 | 47.01N 8.02E | main, side a2 1001\n"
    "  # a comment, then a POI without texts or streets\n";

TEST(MapSetDescription, ReadsEveryKindOfLine) {
  std::string text = std::string(kBase) + "\tpoi fuel | | | | | 0.5S 1.25W\r\n";
  MapSetSource s;
  std::vector<std::string> errors;
  ASSERT_TRUE(mkmapset::ParseMapSetDescription(text, "t.mapset", &s, &errors)) << errors[0];
  const writer::MapSetDesc& d = s.desc;
  EXPECT_EQ(d.title, "Test set");
  EXPECT_EQ(d.originLat, 47.0);
  EXPECT_EQ(d.originLon, 8.0);
  EXPECT_EQ(d.refLat, 47.0);  // the origin's latitude when no reflat is given
  EXPECT_EQ(d.languages, (std::vector<std::string>{"GER", "ENG"}));
  ASSERT_EQ(d.catNames.size(), 1u);
  // An icon= field sets the icon; compNames[0] gives none and keeps 0.
  EXPECT_EQ(d.catNames[0].icon, 7u);
  ASSERT_EQ(d.catNames[0].texts.size(), 2u);
  EXPECT_EQ(d.catNames[0].texts[1].lang, "ENG");
  EXPECT_EQ(d.catNames[0].texts[1].text, "Petrol station");
  EXPECT_EQ(d.compNames[0].icon, 0u);
  ASSERT_EQ(d.categories.size(), 1u);
  // company=aral resolves to index 0 of compNames; with no restaurant named the field stays
  // kMapSetNone.
  EXPECT_EQ(d.categories[0].company, 0u);
  EXPECT_EQ(d.categories[0].restaurant, writer::kMapSetNone);
  EXPECT_TRUE(d.categories[0].split);
  // UTF-8 in the description is stored as single Latin-1 bytes.
  EXPECT_EQ(d.cities, (std::vector<std::string>{"Altdorf", "Altdorf-S\xFC" "d"}));  // Latin-1
  EXPECT_EQ(d.postcodes, (std::vector<std::string>{"1000", "CH-1001"}));
  ASSERT_EQ(d.streets.size(), 2u);
  EXPECT_EQ(d.streets[0].name, "Hauptstra\xDF" "e");
  EXPECT_EQ(d.streets[1].name, "Seitenweg | Ost");
  EXPECT_EQ(d.streets[1].type, "");
  // "a/a2 | 1000/1001" gives city 0 with postcode 0 in one form and city 1 with postcode 1 in the
  // other.
  EXPECT_TRUE((d.streets[1].place == MapSetPlace{0, 1, 0, 1}));
  ASSERT_EQ(d.pois.size(), 2u);
  const writer::MapSetPoi& p = d.pois[0];
  EXPECT_EQ(p.text.name, "Tankstelle Meier");
  EXPECT_EQ(p.text.phone, "055 123");
  EXPECT_EQ(p.text.house, "12");
  EXPECT_EQ(p.lat, 47.01);
  EXPECT_EQ(p.lon, 8.02);
  ASSERT_EQ(p.streets.size(), 2u);
  // "main" alone carries no place; "side a2 1001" names street 1 with city a2 (index 1) and
  // postcode 1001 (index 1).
  EXPECT_FALSE(p.streets[0].place.has_value());
  EXPECT_EQ(p.streets[1].street, 1u);
  EXPECT_TRUE((*p.streets[1].place == MapSetPlace::Of(1, 1)));
  EXPECT_EQ(d.pois[1].lat, -0.5);
  EXPECT_EQ(d.pois[1].lon, -1.25);
  EXPECT_TRUE(d.pois[1].streets.empty());
  EXPECT_EQ(s.pois[1].line, 15);
  EXPECT_EQ(s.streets[1].line, 12);
  EXPECT_FALSE(d.favourites.has_value());
}

TEST(MapSetDescription, NamesTheLineOfEachFault) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"frobnicate x", "unknown keyword 'frobnicate'"},
      {"street s2 | Name | Str | a", "expected street KEY | NAME | TYPE | CITY | POSTCODE (4 fields given)"},
      {"poi fuel | X | | | | 47.1N 8.1E | main | 9", "expected poi CATEGORY | NAME | PHONE | STREET | HOUSE | LAT LON "
                                                     "[| ADDRESSES] (8 fields given)"},
      {"city a | Again", "city 'a' is defined twice (first at t.mapset:7)"},
      {"city b c | B", "'b c' is no city key (letters, digits, '_', '.' and '-')"},
      {"street s2 | Name | Str | nowhere | 1000", "unknown city 'nowhere'"},
      {"poi gas | X | | | | 47.1N 8.1E", "unknown category 'gas'"},
      {"category c | name=fuel | form=round", "the form is six or split, not 'round'"},
      {"catname x | FRA=Station", "language 'FRA' is not on the 'languages' line"},
      {"origin 47N 8E", "'origin' is given twice"},
      {"poi fuel | X | | | | 47.1 8.1E", "'47.1' is no latitude: degrees followed by N or S (as in 47.25N)"},
      {"poi fuel | X | | | | 8.1E 47.1N", "'8.1E' is no latitude: degrees followed by N or S (as in 47.25N)"},
      {"poi fuel | X | | | | 47.1N 8.1E | main, side, main", "street 'main' is given twice"},
      {"poi fuel | " + std::string(64, 'x') + " | | | | 47.1N 8.1E", "the name is longer than 63 characters"},
      {"city b | Z\xC5\x81od", "character U+0141 at column 11 is not in Latin-1, the character set of the files"},
      {"city b | \xFF", "the line is not UTF-8 text (byte 255 at column 10)"},
      {"city b | a\\b", "a backslash escapes '|' or '\\' only; write \\\\ for a backslash"},
      {"line Extra", "'line' stands before the first 'favourite'"},
      {"favourites nowhere.mapset", "cannot read the favourites file 'nowhere.mapset'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MapSetSource s;
    std::vector<std::string> errors;
    EXPECT_FALSE(mkmapset::ParseMapSetDescription(kBase + c.line + "\n", "t.mapset", &s, &errors));
    EXPECT_EQ(errors, std::vector<std::string>{"t.mapset:15: " + c.message});
  }
}

// Parsing goes on past a fault: both bad lines are reported in order, then what the whole file
// lacks, with no line number.
TEST(MapSetDescription, ReportsEveryFaultAndWhatTheFileLacks) {
  MapSetSource s;
  std::vector<std::string> errors;
  EXPECT_FALSE(mkmapset::ParseMapSetDescription("languages GER\ncity a\nfrob\n", "t.mapset", &s, &errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"t.mapset:2: expected city KEY | NAME (1 field given)",
                                              "t.mapset:3: unknown keyword 'frob'", "t.mapset: no 'origin' line",
                                              "t.mapset: no 'category' line"}));
}

// The favourites file is found beside the description whose path is passed, here inside dir.
TEST(MapSetDescription, ReadsTheFavouritesFileItNames) {
  TempDir dir;
  writer::WriteFile(dir.File("fav.mapset"),
                    writer::Bytes{'\n'});  // replaced below; the file must exist for the first case
  struct Case {
    std::string fav;
    std::vector<std::string> errors;  // with "F" for the favourites file's path
  };
  const Case cases[] = {
      {"favourite Home\nline Main St 1\nline\nposition 47.5N 8.25E\nposition2 1S 2W\ndata 1 0x10 -1 0 0 9\n", {}},
      {"city x | X\n", {"F:1: 'city' belongs in the map-set description; a favourites file holds favourites only"}},
      {"favourite A\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n",
       {"F:10: a favourite has at most eight lines"}},
      {"favourite A\ndata 1 2 3\ndata 1 2 3 4 5 0x100000000\n",
       {"F:2: expected six numbers after 'data'", "F:3: '0x100000000' does not fit 32 bits"}},
  };
  std::string mainPath = dir.File("t.mapset");
  writer::WriteFile(mainPath, writer::Bytes(kBase, kBase + sizeof kBase - 1));
  std::string text = std::string(kBase) + "favourites fav.mapset\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fav);
    writer::WriteFile(dir.File("fav.mapset"), writer::Bytes(c.fav.begin(), c.fav.end()));
    MapSetSource s;
    std::vector<std::string> errors;
    bool ok = mkmapset::ParseMapSetDescription(text, mainPath, &s, &errors);
    std::vector<std::string> want;
    // Expected messages start with the favourites file's path, which replaces the leading "F".
    for (const std::string& e : c.errors) want.push_back(dir.File("fav.mapset") + e.substr(1));
    EXPECT_EQ(errors, want);
    EXPECT_EQ(ok, want.empty());
    // Only the first case parses; the others end after their errors.
    if (!ok) continue;
    ASSERT_TRUE(s.desc.favourites.has_value());
    const writer::FavEntry& e = s.desc.favourites->entries.at(0);
    EXPECT_EQ(e.title, u"Home");
    // A bare "line" keeps an empty line.
    EXPECT_EQ(e.lines, (std::vector<std::u16string>{u"Main St 1", u""}));
    // position fills the first two coordinates, position2 the last two; S and W become negative.
    EXPECT_EQ(e.coords, (std::array<double, 4>{47.5, 8.25, -1, -2}));
    // 0x10 is read as hex, and -1 is stored as its 32-bit pattern 0xFFFFFFFF.
    EXPECT_EQ(e.dat, (std::array<uint32_t, 6>{1, 16, 0xFFFFFFFF, 0, 0, 9}));
    EXPECT_EQ(s.favourites.at(0).line, 1);
  }
}

// 63 printable characters, none of them a bar or a backslash.
std::string Varied(int k) {
  std::string s;
  for (int i = 0; i < 63; i++) {
    // Cycles through the 90 codes from 0x21 to 0x7A, each k starting 63 further on, so k=1 begins
    // at 0x21+63=0x60; a backslash becomes 'x' so the field needs no escape.
    char c = static_cast<char>(0x21 + (k * 63 + i) % 90);
    s += c == '|' || c == '\\' ? 'x' : c;
  }
  return s;
}

TEST(Mkmapset, ReportsWhatTheWriterRefusesAtTheLineOfTheItem) {
  TempDir dir;
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"poi fuel | West | | | | 47.1N 7.9E",
       "the position lies west or south of the map origin, or more than 16,777,215 m from it"},
      // Four fields of 63 characters out of 90 different ones cannot be
      // coded in 100 bytes.
      {"poi fuel | " + Varied(0) + " | " + Varied(1) + " | " + Varied(2) + " | " + Varied(3) + " | 47.1N 8.1E",
       "the POI's texts take "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = kBase + c.line + "\n";
    std::string path = dir.File("t.mapset");
    writer::WriteFile(path, writer::Bytes(text.begin(), text.end()));
    MkmapsetRun r = RunMkmapset({path, dir.File("out")});
    EXPECT_EQ(r.status, 1);
    // Only the prefix is compared, since the second message goes on past the part the case fixes.
    EXPECT_EQ(r.err.substr(0, path.size() + 5 + c.message.size()), path + ":15: " + c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(FileExists(dir.File("out")));
  }
}

// Each of these argument lists ends with status 1 and the usage line on standard error.
TEST(Mkmapset, UsageErrors) {
  const std::vector<std::string> cases[] = {{}, {"only-one"}, {"--national"}, {"--national", "d", "--seed", "x"}};
  for (const auto& args : cases) {
    MkmapsetRun r = RunMkmapset(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("usage: mkmapset DESCRIPTION OUTDIR"), std::string::npos);
  }
}

}  // namespace
