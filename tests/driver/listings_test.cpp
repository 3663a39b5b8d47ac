/*
 * Runs navdump's langs and cats commands on POI files built from SamplePoiDesc, and checks stdout,
 * stderr and status. The cases cover a file cut short inside its language codes, language fallback
 * for category names, and the messages for missing files, empty tables and an oversized category
 * count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/poi_sample.h"

namespace {

const char kCatsHead[] = "\nList of Categories\n\n";

}  // namespace

// The codes are printed in the order the file stores them.
TEST(LangsCommand, ListsTheCodesOfTheFile) {
  TempDir dir;
  std::string poi = WritePoi(dir, writer::BuildPoiFile(SamplePoiDesc()));
  ToolRun r = RunNavdump({"-poi", poi, "langs"});
  EXPECT_EQ(r.out, TextModeBytes("\nLanguages:\n\nGER\nENG\n"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(LangsCommand, CodeBeyondTheEndOfTheFilePrintsNull) {
  writer::PoiFileDesc d;
  d.languages = {"GER", "ENG", "FRA"};
  writer::PoiFile f = writer::LayOutPoiFile(d);
  // Start of the language codes, which per this case take three bytes each.
  uint32_t langs = f.index[writer::kPoiLanguages].addr;
  // The file ends one byte into the second code.
  writer::Bytes cut(f.bytes.begin(), f.bytes.begin() + langs + 4);
  TempDir dir;
  ToolRun r = RunNavdump({"-poi", WritePoi(dir, cut), "langs"});
  EXPECT_EQ(r.out, TextModeBytes("\nLanguages:\n\nGER\nE\n(null)\n"));
  char warning[80];
  // The file keeps "GER" and one byte of "ENG", so the second code prints as "E". Reading the
  // third code at langs + 6 fails, which prints "(null)" plus this warning with the address in
  // hex, and the status stays 0.
  std::snprintf(warning, sizeof warning, "WARNING: ReadCache(): read (addr=%x) returned ERROR!\n", langs + 6);
  EXPECT_EQ(r.err, TextModeBytes(warning));
  EXPECT_EQ(r.status, 0);
}

// Only categories in use are listed, with the sub-name after " / ". An empty sub-name still prints
// the separator, and a category without a sub-name prints no separator.
TEST(CatsCommand, ListsCategoriesInUseInTheRequestedLanguage) {
  TempDir dir;
  std::string poi = WritePoi(dir, writer::BuildPoiFile(SamplePoiDesc()));
  const std::string ger = std::string(kCatsHead) +
                          "00: Tankstelle / Aral\n"
                          "02: Gastst\xE4tte / Burger Place\n"
                          "03: Parking / \n"
                          "04: Bahnhof\n"
                          "11: Sehensw\xFCrdigkeiten und Ausflugsziele der Region\n";
  // ENG names; Bahnhof has neither the language nor an ENG text.
  const std::string eng = std::string(kCatsHead) +
                          "00: Petrol Station / Aral\n"
                          "02: Restaurant / Burger Place\n"
                          "03: Parking / \n"
                          "04: \n"
                          "11: Sights\n";
  struct Case {
    std::vector<std::string> langArgs;
    std::string want;
  };
  // With no -lang the GER names are used. FRA is absent and falls back to ENG, and "ENGLISH" is
  // longer than a code, so it also falls back.
  const Case cases[] = {
      {{}, ger},
      {{"-lang", "GER"}, ger},
      {{"-lang", "ENG"}, eng},
      {{"-lang", "FRA"}, eng},      // missing: the ENG fallback
      {{"-lang", "ENGLISH"}, eng},  // longer than a code: never matches, falls back
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.langArgs;
    args.insert(args.end(), {"-poi", poi, "cats"});
    ToolRun r = RunNavdump(args);
    SCOPED_TRACE(c.langArgs.empty() ? "default" : c.langArgs[1]);
    EXPECT_EQ(r.out, TextModeBytes(c.want));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ListingCommands, FailuresPrintTheirMessageAndStatus) {
  TempDir dir;
  writer::PoiFileDesc noLangs = SamplePoiDesc();
  noLangs.languages.clear();
  writer::PoiFileDesc noCats = SamplePoiDesc();
  noCats.categories.clear();
  writer::PoiFileDesc hugeCats = SamplePoiDesc();
  // A category count far beyond the file's size is reported the same way as an empty category
  // table.
  hugeCats.indexOverride[writer::kPoiCategoryTable].elems = 0x10000000u;  // more than the file holds
  const std::string noLangsPoi = WritePoi(dir, writer::BuildPoiFile(noLangs), "nolangs.poi");
  const std::string noCatsPoi = WritePoi(dir, writer::BuildPoiFile(noCats), "nocats.poi");
  const std::string hugeCatsPoi = WritePoi(dir, writer::BuildPoiFile(hugeCats), "hugecats.poi");
  const std::string missing = dir.File("missing.poi");
  TempDir emptyDir;
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"-dir", emptyDir.Path(), "langs"}, "ERROR: cannot open file '(null)'...\n", 0},
      {{"-poi", missing, "langs"}, "ERROR: cannot open file '" + missing + "'...\n", 0},
      {{"-dir", emptyDir.Path(), "cats"}, "ERROR: cannot open file '(null)'...\n", 0},
      {{"-poi", missing, "-lang", "ENG", "cats"}, "ERROR: cannot open file '" + missing + "'...\n", 0},
      {{"-poi", noLangsPoi, "langs"}, "ERROR: cannot read languages...\n", 1},
      {{"-poi", noCatsPoi, "cats"}, "ERROR: cannot read categories for lang='GER'...\n", 1},
      {{"-poi", noCatsPoi, "-lang", "ENGLISH", "cats"}, "ERROR: cannot read categories for lang='ENGLISH'...\n", 1},
      {{"-poi", hugeCatsPoi, "cats"}, "ERROR: cannot read categories for lang='GER'...\n", 1},
  };
  for (const Case& c : cases) {
    ToolRun r = RunNavdump(c.args);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, TextModeBytes(c.err));
    EXPECT_EQ(r.status, c.status);
  }
}
