/*
 * Checks that mkmapset replaces a map set as a whole: a run either leaves exactly the four set
 * files with new contents, or leaves the target directory byte for byte as it was. It also checks
 * that a lower-case file the reader would pick first is refused, that the demo description builds
 * a set whose categories navdump lists, and that a national edition keeps its requested counts.
 * Each case writes a description from one template, runs the tool, and compares file names and
 * file bytes before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/host_system.h"
#include "support/run_mkmapset.h"
#include "tools/mkmapset/national.h"
#include "writer/mapset.h"

namespace {

namespace fs = std::filesystem;

// A minimal set with one category, city, postcode, street, POI and favourite; Description swaps
// the TITLE placeholder and may append bad lines after the favourite.
const char kDescription[] =
    "title     TITLE\n"
    "origin    47.0N 8.0E\n"
    "languages GER\n"
    "catname   fuel | GER=Tankstelle\n"
    "category  fuel | name=fuel\n"
    "city      a    | Altdorf\n"
    "postcode  1000\n"
    "street    main | Main | St | a | 1000\n"
    "poi fuel | Meier | | Main | 1 | 47.01N 8.02E | main\n"
    "favourite Home\n";

// Holds bare file names of one directory level in a sorted set, so a comparison with kSetFiles
// ignores listing order and also catches any stray temporary file.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// std::set keeps these sorted, so FAVOURITES.DAT is element 0 of ReadSet's vector, which the last
// loop of ReplacesASetWholeOrNotAtAll skips by index.
const std::set<std::string> kSetFiles{"FAVOURITES.DAT", "WCE_A.MAP", "WCE_A.POI", "WCE_A.TAB"};

struct SetBytes {
  std::vector<std::string> files;
};

SetBytes ReadSet(const std::string& dir) {
  SetBytes s;
  // Walks kSetFiles in its sorted order, so index k of two SetBytes always names the same file.
  for (const std::string& n : kSetFiles) s.files.push_back(ReadFileBytes((fs::path(dir) / n).string()));
  return s;
}

// Writes a description whose title is title, with extra appended.
std::string Description(const TempDir& dir, const std::string& title, const std::string& extra = "") {
  std::string text = kDescription;
  // The 5 is the length of "TITLE"; the template holds it exactly once.
  text.replace(text.find("TITLE"), 5, title);
  text += extra;
  // Every call rewrites the same set.mapset, so a returned path describes only the latest call.
  std::string path = dir.File("set.mapset");
  writer::WriteFile(path, writer::Bytes(text.begin(), text.end()));
  return path;
}

TEST(WriteMapSet, ReplacesASetWholeOrNotAtAll) {
  TempDir dir;
  std::string out = dir.File("set");
  ASSERT_EQ(RunMkmapset({Description(dir, "First"), out}).status, 0);
  ASSERT_EQ(Names(out), kSetFiles);
  const SetBytes first = ReadSet(out);

  // Descriptions that the reader or the writer refuses leave the set alone.
  for (const char* bad : {"frob\n", "poi fuel | West | | | | 47.1N 7.9E\n"}) {
    // Labels any failure with the bad line that caused it; each run must exit with 1 and keep
    // every file's bytes equal to the first snapshot.
    SCOPED_TRACE(bad);
    MkmapsetRun r = RunMkmapset({Description(dir, "Second", bad), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Names(out), kSetFiles);
    EXPECT_EQ(ReadSet(out).files, first.files);
  }

  // A target that cannot be replaced stops the write before any file is
  // touched, and no temporary file stays behind.
  TempDir blocked;
  ASSERT_EQ(RunMkmapset({Description(dir, "First"), blocked.Path()}).status, 0);
  // Swapping FAVOURITES.DAT for a directory of the same name keeps the name list equal to
  // kSetFiles, yet the target is no longer a regular file.
  fs::remove(blocked.File("FAVOURITES.DAT"));
  fs::create_directory(blocked.File("FAVOURITES.DAT"));
  const SetBytes before = ReadSet(blocked.Path());
  MkmapsetRun r = RunMkmapset({Description(dir, "Second"), blocked.Path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "mkmapset: '" + blocked.File("FAVOURITES.DAT") +
                       "' exists and is not a regular file; the map set was not written\n");
  // The name list still equals exactly the four set files, so the refused run left no temporary
  // file behind.
  EXPECT_EQ(Names(blocked.Path()), kSetFiles);
  EXPECT_EQ(ReadSet(blocked.Path()).files, before.files);

  // A good description replaces every file.
  r = RunMkmapset({Description(dir, "Second"), out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Names(out), kSetFiles);
  const SetBytes second = ReadSet(out);
  // Title "First" became "Second"; index 0 is FAVOURITES.DAT by sorted order and is skipped.
  for (size_t k = 0; k < kSetFiles.size(); k++) {
    // The favourites file holds no title; the three others differ.
    if (k == 0) continue;
    EXPECT_NE(second.files[k], first.files[k]) << k;
  }
}

TEST(WriteMapSet, RefusesAnotherCaseFormThatNavdumpWouldReadFirst) {
  // Where the file system ignores case, wce_a.poi and WCE_A.POI are one file, so there is nothing
  // to refuse.
  if (kFileNamesIgnoreCase) GTEST_SKIP() << "one file answers to every case form here";
  TempDir dir;
  writer::WriteFile(dir.File("wce_a.poi"), writer::Bytes{'o', 'l', 'd'});
  std::vector<writer::MapSetFile> files{{"WCE_A.POI", {'n', 'e', 'w'}}, {"WCE_A.TAB", {'n'}}};
  try {
    writer::WriteMapSetFiles(files, dir.Path());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "'" + dir.File("wce_a.poi") + "' would be read instead of '" + dir.File("WCE_A.POI") +
                  "'; remove it first");
  }
  // Not even WCE_A.TAB was written, so the case check runs over the whole list before any file is
  // created.
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"wce_a.poi"});
}

TEST(DemoMapSet, BuildsAndListsItsCategories) {
  TempDir dir;
  MkmapsetRun r = RunMkmapset({std::string(NAVDUMP_SOURCE_DIR) + "/examples/demo/demo.mapset", dir.Path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names(dir.Path()), kSetFiles);
  ToolRun cats = RunNavdump({"-dir", dir.Path(), "cats"});
  EXPECT_EQ(cats.out, TextModeBytes("\nList of Categories\n\n"
                                    "00: Tankstelle\n"
                                    "01: Tankstelle / Petrolia\n"
                                    "02: Hotel\n"
                                    "03: Restaurant\n"
                                    "04: Restaurant / Pizzeria Roma\n"
                                    "05: Apotheke\n"
                                    "06: Parkplatz\n"
                                    "07: Bahnhof\n"
                                    "08: Bank / Seeland Bank\n"
                                    "09: Supermarkt / Frischeland\n"
                                    "10: Sehensw\xFCrdigkeit\n"
                                    "11: Caf\xE9\n"));
  EXPECT_EQ(cats.err, "");
  EXPECT_EQ(cats.status, 0);
}

TEST(NationalMapSet, SmallEditionBuildsWithItsCounts) {
  mkmapset::NationalSize size;
  size.pois = 3000;
  size.streets = 900;
  size.cities = 60;
  size.postcodes = 40;
  size.favourites = 5;
  size.mapPages = 10;
  writer::MapSetDesc d = mkmapset::NationalMapSet(5, size);
  EXPECT_EQ(d.pois.size(), 3000u);
  EXPECT_EQ(d.streets.size(), 900u);
  // Here the category count equals size.cities, both 60.
  EXPECT_EQ(d.categories.size(), 60u);
  TempDir dir;
  writer::WriteMapSetFiles(writer::BuildMapSet(d), dir.Path());
  ToolRun stats = RunNavdump({"-dir", dir.Path(), "stats"});
  EXPECT_NE(stats.out.find("# of POI's:      3000"), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find("# of Cities:          60"), std::string::npos);
  EXPECT_EQ(stats.err, "");
}

}  // namespace
