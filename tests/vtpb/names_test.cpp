/*
 * Tests name lookups in POI files. VtpbLangString picks one text out of a language-tagged list,
 * and VtpbInfoName goes from an entry's name offset to that text. ReadInfoTab fills a family's
 * icons, offsets and texts, and VTPB_GetLanguages lists the file's language codes. Each file is
 * described by a PoiFileDesc, laid out by the writer and opened from a temporary directory.
 * Returned strings and lists are heap memory that the tests release with free or the matching Free
 * call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "access/print.h"
#include "support/poi_sample.h"
#include "vtpb/names.h"

using writer::PoiFileDesc;
using writer::PoiLangText;
using writer::PoiName;

namespace {

// Turns a null result into "<null>" so that EXPECT_EQ can compare it with an expected null and
// print it.
std::string Str(const char* s) { return s ? s : "<null>"; }

// A file whose first category name is the given language string.
PoiFileDesc OneName(const std::vector<PoiLangText>& texts) {
  PoiFileDesc d;
  d.languages = {"GER"};
  // The {} leaves the name offset to the writer; tests below pass 0u or an offset past the file
  // instead.
  d.catNames = {PoiName{texts, 0, {}}};
  return d;
}

struct FallbackCase {
  const char* what;
  std::vector<PoiLangText> texts;
  const char* lang;  // null: the default
  const char* wantLang;
  std::string wantText;
};

}  // namespace

// The rules in the table: the requested code wins wherever it stands. Otherwise the last ENG text
// counts, even an empty one, which gives empty strings rather than null. Codes match only exactly,
// with the same length and case. A null language means GER. Skipped texts are read to their NUL,
// while a chosen fallback is cut at 255 characters.
TEST(VtpbLangString, PicksTheRequestedLanguageElseTheLastEnglishText) {
  // 300 characters, longer than the 255-character cut.
  const std::string longText(300, 'a');
  const FallbackCase cases[] = {
      {"absent language takes ENG", {{"GER", "Hotel"}, {"ENG", "Inn"}}, "FRA", "ENG", "Inn"},
      {"GER after ENG still wins", {{"ENG", "Inn"}, {"GER", "Hotel"}}, "GER", "GER", "Hotel"},
      {"last ENG replaces earlier", {{"ENG", "a"}, {"GER", "x"}, {"ENG", "b"}}, "FRA", "ENG", "b"},
      {"later empty ENG replaces too", {{"ENG", "a"}, {"ENG", ""}}, "FRA", "", ""},
      {"empty ENG is no fallback", {{"ENG", ""}, {"ITA", "y"}}, "GER", "", ""},
      {"list starting with end mark", {}, "GER", "", ""},
      {"longer code never matches", {{"GER", "Hotel"}, {"ENG", "Inn"}}, "GERMAN", "ENG", "Inn"},
      {"shorter code never matches", {{"GER", "Hotel"}, {"ENG", "Inn"}}, "GE", "ENG", "Inn"},
      {"codes are case-sensitive", {{"GER", "Hotel"}, {"ENG", "Inn"}}, "ger", "ENG", "Inn"},
      {"null means GER", {{"ENG", "Inn"}, {"GER", "Hotel"}}, nullptr, "GER", "Hotel"},
      {"ENG requested directly", {{"GER", "Hotel"}, {"ENG", "Inn"}}, "ENG", "ENG", "Inn"},
      {"Latin-1 text", {{"GER", "Gastst\xE4tte"}}, "GER", "GER", "Gastst\xE4tte"},
      {"long text read to its NUL", {{"ENG", longText}, {"GER", "kurz"}}, "GER", "GER", "kurz"},
      {"long text cut to 255", {{"ENG", longText}, {"GER", "kurz"}}, "FRA", "ENG", std::string(255, 'a')},
  };
  TempDir dir;
  int n = 0;
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.what);
    writer::PoiFile f = writer::LayOutPoiFile(OneName(c.texts));
    // Each case gets its own file name so that the files in the shared directory stay apart.
    PoiPtr h = OpenPoi(dir, f.bytes, "case" + std::to_string(n++) + ".poi");
    ASSERT_TRUE(h);
    char* lang = nullptr;
    char* text = nullptr;
    // The list starts at the category-name table address from the writer's layout, and every case
    // returns 1.
    EXPECT_EQ(VtpbLangString(h->fd, f.index[writer::kPoiCatNameTab].addr, c.lang, &lang, &text), 1);
    EXPECT_EQ(Str(lang), c.wantLang);
    EXPECT_EQ(Str(text), c.wantText);
    // The name lookup gives the same text.
    char* name = VtpbInfoName(h.get(), 0, kVtpbCatNameTab, kVtpbCatNameIdx, c.lang);
    EXPECT_EQ(Str(name), c.wantText);
    std::free(lang);
    std::free(text);
    std::free(name);
  }
}

// Addresses 10 bytes past the end, and the highest 32-bit one, leave both outputs null.
TEST(VtpbLangString, UnreadableStringProducesNothing) {
  TempDir dir;
  writer::Bytes bytes = writer::BuildPoiFile(OneName({{"GER", "Hotel"}}));
  PoiPtr h = OpenPoi(dir, bytes);
  char* lang = nullptr;
  char* text = nullptr;
  VtpbLangString(h->fd, static_cast<uint32_t>(bytes.size()) + 10, "GER", &lang, &text);
  EXPECT_EQ(lang, nullptr);
  EXPECT_EQ(text, nullptr);
  VtpbLangString(h->fd, 0xFFFFFFFFu, "GER", &lang, &text);
  EXPECT_EQ(text, nullptr);
}

// Entry 0 has name offset 0 and entry 2 an offset past the file; only entry 1 has a name, and
// index -1 gives null as well.
TEST(VtpbInfoName, NameOffsetZeroOrOutsideTheFileGivesNull) {
  PoiFileDesc d;
  d.languages = {"GER"};
  d.compNames = {
      PoiName{{{"GER", "first"}}, 0, 0u},            // 0 names no text
      PoiName{{{"GER", "second"}}, 0, {}},
      PoiName{{{"GER", "third"}}, 0, 0x7FFFFFF0u},  // past the end of the file
  };
  TempDir dir;
  PoiPtr h = OpenPoi(dir, writer::BuildPoiFile(d));
  const char* want[] = {nullptr, "second", nullptr};
  for (int i = 0; i < 3; i++) {
    char* name = VtpbInfoName(h.get(), i, kVtpbCompNameTab, kVtpbCompNameIdx, "GER");
    EXPECT_EQ(Str(name), Str(want[i])) << i;
    std::free(name);
  }
  EXPECT_EQ(VtpbInfoName(h.get(), -1, kVtpbCompNameTab, kVtpbCompNameIdx, "GER"), nullptr);
}

TEST(ReadInfoTab, ReadsIconsOffsetsAndTextsOfAFamily) {
  PoiFileDesc d;
  d.languages = {"GER"};
  d.restNames = {
      PoiName{{{"GER", "Pizza"}, {"ENG", "Pizza place"}}, 0x11, {}},
      PoiName{{{"ENG", "Burger"}}, 0x22, {}},
      PoiName{{{"GER", "gone"}}, 0x33, 0u},
  };
  TempDir dir;
  writer::PoiFile f = writer::LayOutPoiFile(d);
  PoiPtr h = OpenPoi(dir, f.bytes);
  VtpbInfoTab info{};
  // Reads the rest-name family, giving its icon column index and name column index.
  ReadInfoTab(h.get(), kVtpbRestNameTab, kVtpbRestIconIdx, kVtpbRestNameIdx, &info, "GER");
  EXPECT_EQ(info.addr, f.index[writer::kPoiRestNameTab].addr);
  ASSERT_EQ(info.count, 3);
  struct Want {
    uint32_t icon, nameOffset;
    const char* lang;
    const char* text;
  };
  // The second string starts behind the first: 3 + 6 + 3 + 12 + 3 bytes.
  const Want want[] = {{0x11, 1, "GER", "Pizza"}, {0x22, 28, "ENG", "Burger"}, {0x33, 0, nullptr, nullptr}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(info.entries[i].icon, want[i].icon) << i;
    EXPECT_EQ(info.entries[i].nameOffset, want[i].nameOffset) << i;
    EXPECT_EQ(Str(info.entries[i].lang), Str(want[i].lang)) << i;
    EXPECT_EQ(Str(info.entries[i].text), Str(want[i].text)) << i;
  }
  // Freeing the table also resets the count to 0, so a second ReadInfoTab into the same struct
  // starts clean.
  VtpbFreeInfoTab(&info);
  EXPECT_EQ(info.count, 0);

  // A count the file cannot hold leaves the table empty.
  d.indexOverride[writer::kPoiRestNameTab].elems = 0x40000000u;
  PoiPtr big = OpenPoi(dir, writer::BuildPoiFile(d), "big.poi");
  ReadInfoTab(big.get(), kVtpbRestNameTab, kVtpbRestIconIdx, kVtpbRestNameIdx, &info, "GER");
  EXPECT_EQ(info.count, 0);
  EXPECT_EQ(info.entries, nullptr);
}

TEST(VTPB_GetLanguages, ListsCodesAndFailsWithoutLanguages) {
  TempDir dir;
  PoiFileDesc d;
  d.languages = {"GER", "ENG", "FRA"};
  writer::PoiFile f = writer::LayOutPoiFile(d);
  {
    PoiPtr h = OpenPoi(dir, f.bytes, "three.poi");
    VtpbLanguageList* list = VTPB_GetLanguages(h.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(list->codes[0], "GER");
    EXPECT_STREQ(list->codes[2], "FRA");
    VTPB_FreeLanguages(list);
  }
  {
    // Cut after the second code's first byte: the refill that reaches into
    // the file counts as read (zeros behind the end), the one past it fails.
    writer::Bytes cut(f.bytes.begin(), f.bytes.begin() + f.index[writer::kPoiLanguages].addr + 4);
    PoiPtr h = OpenPoi(dir, cut, "cut.poi");
    VtpbLanguageList* list = VTPB_GetLanguages(h.get());
    ASSERT_NE(list, nullptr);
    // The list still claims all three codes; the second is cut short and the third is null.
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(list->codes[0], "GER");
    EXPECT_STREQ(list->codes[1], "E");
    EXPECT_EQ(list->codes[2], nullptr);
    VTPB_FreeLanguages(list);
  }
  // No languages, a count far beyond the file, or a null handle each give null, and freeing null
  // is accepted.
  d.languages.clear();
  EXPECT_EQ(VTPB_GetLanguages(OpenPoi(dir, writer::BuildPoiFile(d), "none.poi").get()), nullptr);
  d.indexOverride[writer::kPoiLanguages].elems = 0x7FFFFFFFu;
  EXPECT_EQ(VTPB_GetLanguages(OpenPoi(dir, writer::BuildPoiFile(d), "huge.poi").get()), nullptr);
  EXPECT_EQ(VTPB_GetLanguages(nullptr), nullptr);
  VTPB_FreeLanguages(nullptr);
}
