/*
 * Runs the stats command on a POI file built from the sample description and compares the printed
 * report byte for byte. PoiHalfHead builds the fixed header of the POI half, and each test appends
 * the per-category lines it expects. TextModeBytes turns each expectation into the bytes a
 * text-mode stream writes. The second test also covers a file without categories, a directory with
 * no POI file and a missing file, and each of these still exits with status 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/poi_sample.h"

namespace {

// The language and icon counts are fixed in the text, so the header matches only files built from
// SamplePoiDesc. length is the size of the built bytes, and pois and cats are the totals the
// report derives.
std::string PoiHalfHead(const std::string& path, size_t length, int pois, int cats) {
  return "\nStatistics for POI file: " + path +
         "\n"
         "-----------------------------------------------------------------\n"
         "    File length:     " +
         std::to_string(length) +
         " Bytes\n"
         "    # Languages:     2\n"
         "    # Cat Icons:     7\n"
         "    # of POI's:      " +
         std::to_string(pois) +
         "\n"
         "    # of Categories: " +
         std::to_string(cats) +
         "\n"
         "\n"
         "    Category Stats:\n"
         "    ---------------\n";
}

}  // namespace

// Without a TAB file the report ends after the POI half.
TEST(StatsCommand, PoiHalfListsEveryCategoryEntry) {
  TempDir dir;
  // The expected File length comes from bytes.size(), so the test does not depend on how the
  // writer lays out the file.
  writer::Bytes bytes = writer::BuildPoiFile(SamplePoiDesc());
  std::string poi = WritePoi(dir, bytes);
  // Without -lang, the report prints the default-language names, which are the German ones
  // expected below.
  ToolRun r = RunNavdump({"-poi", poi, "stats"});
  // Entries not in use show "(null):" and 0 POIs; an empty company name adds
  // no separator; labels are cut to 40 characters.
  EXPECT_EQ(r.out, TextModeBytes(PoiHalfHead(poi, bytes.size(), 70016, 12) +
                                     "           0 Tankstelle / Aral:                           12 POI's\n"
                                     "           1 (null):                                       0 POI's\n"
                                     "           2 Gastst\xE4tte / Burger Place:                    3 POI's\n"
                                     "           3 Parking:                                  70000 POI's\n"
                                     "           4 Bahnhof:                                      0 POI's\n"
                                     "           5 (null):                                       0 POI's\n"
                                     "           6 (null):                                       0 POI's\n"
                                     "           7 (null):                                       0 POI's\n"
                                     "           8 (null):                                       0 POI's\n"
                                     "           9 (null):                                       0 POI's\n"
                                     "          10 (null):                                       0 POI's\n"
                                     "          11 Sehensw\xFCrdigkeiten und Ausflugsziele der      1 POI's\n"));
  // Entries that are not in use are not errors: standard error stays empty.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  // With -lang ENG only the names change, so these searches check slices of the report rather than
  // the whole text.
  ToolRun eng = RunNavdump({"-lang", "ENG", "-poi", poi, "stats"});
  EXPECT_NE(eng.out.find(TextModeBytes("           0 Petrol Station / Aral:                       12 POI's\n"
                                       "           1 (null):                                       0 POI's\n"
                                       "           2 Restaurant / Burger Place:                    3 POI's\n")),
            std::string::npos);
  // Entry 4 has a default-language name but an empty English one, so it prints a bare colon
  // instead of "(null)".
  EXPECT_NE(eng.out.find(TextModeBytes("           4 :                                             0 POI's\n")),
            std::string::npos);
}

TEST(StatsCommand, PoiHalfWithoutCategoriesOrFile) {
  TempDir dir;
  writer::PoiFileDesc d = SamplePoiDesc();
  // Without categories, both totals are 0 and the report stops after the Category Stats heading.
  d.categories.clear();
  writer::Bytes bytes = writer::BuildPoiFile(d);
  std::string poi = WritePoi(dir, bytes);
  ToolRun r = RunNavdump({"-poi", poi, "stats"});
  EXPECT_EQ(r.out, TextModeBytes(PoiHalfHead(poi, bytes.size(), 0, 0)));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  TempDir emptyDir;
  // When the directory holds no POI file, the message prints "(null)" in place of a path, and the
  // status stays 0.
  ToolRun none = RunNavdump({"-dir", emptyDir.Path(), "stats"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, TextModeBytes("ERROR: cannot open file '(null)'...\n"));
  EXPECT_EQ(none.status, 0);

  // A named file that does not exist gives the same message with its path, also with status 0.
  ToolRun missing = RunNavdump({"-poi", dir.File("missing.poi"), "stats"});
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, TextModeBytes("ERROR: cannot open file '" + dir.File("missing.poi") + "'...\n"));
  EXPECT_EQ(missing.status, 0);
}
