/*
 * Tests how navdump finds the files of a map set. BaseName drops the extension of a path. FindFile
 * tries four upper- and lower-case spellings of base and extension and returns a malloc'd path or
 * null. DiscoverMapSet picks the POI, TAB and MAP paths from -dir, from -file, or from the paths
 * given. Expected results depend on whether the platform's file names ignore case. The padding
 * helper builds paths exactly at the 256- and 1024-byte buffer limits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/cmdline.h"
#include "platform/platform.h"
#include "support/host_system.h"
#include "support/run_tool.h"
#include "writer/byte_writer.h"

namespace {

const std::string kSep(1, kDirSep);

// Takes ownership of a malloc'd result and frees it; null becomes "(none)".
std::string Found(char* path) {
  std::string s = path ? path : "(none)";
  std::free(path);
  return s;
}

// A one-byte file is enough, since only the file's existence matters here.
void Touch(const std::string& path) { ASSERT_TRUE(writer::WriteFile(path, {0})); }

// dir lengthened with "/." steps (and one extra separator where needed) to
// exactly len characters; it names the same directory.
std::string PadDir(std::string dir, size_t len) {
  while (dir.size() + 2 <= len) dir += kSep + ".";
  // Example: a directory of 10 characters padded to 15 becomes 14 characters after two "/." steps,
  // then 15 with a trailing separator.
  if (dir.size() < len) dir += kSep;
  return dir;
}

// Only the part after the last separator is cut, at its first dot. "a.b.c" gives "a", and
// ".hidden" leaves just "../v1.2/", while dots in directory names stay. dst starts as "junk" to
// show it is overwritten, and the return value is 1 for every case.
TEST(BaseName, CutsAtTheFirstDotOfTheFileNamePart) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"/tmp/Some.Dir/wce_a.poi", "/tmp/Some.Dir/wce_a"},
      {"wce_a.poi", "wce_a"},
      {"WCE_A", "WCE_A"},
      {"a.b.c", "a"},
      {"./maps/x.tab", "./maps/x"},
      {"../v1.2/.hidden", "../v1.2/"},
      {"dir.x/", "dir.x/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char dst[256] = "junk";
    EXPECT_EQ(BaseName(c.path, dst, sizeof dst), 1) << c.path;
    EXPECT_STREQ(dst, c.base) << c.path;
  }
}

// In a 256-byte buffer, 255 characters plus the NUL fit. One more character makes BaseName return
// 0 and leave dst empty.
TEST(BaseName, BaseThatDoesNotFitIsRefused) {
  std::string base255(255, 'b');
  char dst[256];
  EXPECT_EQ(BaseName((base255 + ".poi").c_str(), dst, sizeof dst), 1);
  EXPECT_EQ(std::string(dst), base255);
  EXPECT_EQ(BaseName((base255 + "b.poi").c_str(), dst, sizeof dst), 0);
  EXPECT_STREQ(dst, "");
}

TEST(FindFile, TriesTheFourCaseFormsOfTheFileNameInOrder) {
  TempDir tmp;
  std::string dir = tmp.File("Some.Dir");
  std::filesystem::create_directory(dir);
  const std::string forms[4] = {"wce_a.poi", "wce_a.POI", "WCE_A.poi", "WCE_A.POI"};
  // Which forms exist (bit i for forms[i]) and the form found.
  const struct {
    int present;
    int found;  // -1: none
  } cases[] = {
      {0b1111, 0}, {0b1110, 1}, {0b1100, 2}, {0b1000, 3}, {0b1010, 1}, {0b0100, 2}, {0b0000, -1},
  };
  for (const auto& c : cases) {
    // All removed first: where names ignore case, removing one form removes them all.
    for (int i = 0; i < 4; i++) std::filesystem::remove(dir + kSep + forms[i]);
    for (int i = 0; i < 4; i++) {
      if (c.present & (1 << i)) Touch(dir + kSep + forms[i]);
    }
    // Where names ignore case, the first form tried is there whenever any is.
    int found = kFileNamesIgnoreCase && c.found >= 0 ? 0 : c.found;
    std::string expected = found < 0 ? "(none)" : dir + kSep + forms[found];
    // The base keeps its directory part as given; only the file name changes case.
    EXPECT_EQ(Found(FindFile(nullptr, (dir + kSep + "Wce_A").c_str(), "Poi")), expected) << c.present;
    // With a directory the base is the map set's name.
    EXPECT_EQ(Found(FindFile(dir.c_str(), "WCE_A", "POI")), expected) << c.present;
  }
}

// "Wce_A.Poi" is none of the four forms. It is found only where case is ignored, and then under
// the first form's spelling.
TEST(FindFile, OtherCaseFormsAreNotFound) {
  TempDir tmp;
  Touch(tmp.File("Wce_A.Poi"));
  const std::string expected = kFileNamesIgnoreCase ? tmp.File("wce_a.poi") : "(none)";
  EXPECT_EQ(Found(FindFile(tmp.Path().c_str(), "WCE_A", "POI")), expected);
  EXPECT_EQ(Found(FindFile(nullptr, tmp.File("Wce_A").c_str(), "Poi")), expected);
}

TEST(FindFile, PathThatDoesNotFitTheBufferIsNotFound) {
  TempDir tmp;
  Touch(tmp.File("wce_a.poi"));
  // The name part adds a separator and 9 characters. Padding the directory to 1013 makes a
  // 1023-character path, which fits a 1024-byte buffer with its NUL.
  const size_t nameLen = kSep.size() + std::string("wce_a.poi").size();
  std::string fits = PadDir(tmp.Path(), 1023 - nameLen);
  // Windows' file calls take no path this long, so there nothing is found.
  const std::string found = 1023 <= kLongestPath ? fits + kSep + "wce_a.poi" : "(none)";
  EXPECT_EQ(Found(FindFile(fits.c_str(), "WCE_A", "POI")), found);
  std::string tooLong = PadDir(tmp.Path(), 1024 - nameLen);
  EXPECT_EQ(Found(FindFile(tooLong.c_str(), "WCE_A", "POI")), "(none)");
}

TEST(DiscoverMapSet, DirectoryThenFileThenTheGivenPaths) {
  TempDir tmp;
  std::string maps = tmp.File("Maps.V2");
  std::filesystem::create_directory(maps);
  Touch(maps + kSep + "wce_a.poi");
  Touch(maps + kSep + "WCE_A.TAB");
  std::string other = tmp.File("other");
  std::filesystem::create_directory(other);
  Touch(other + kSep + "wce_a.map");
  std::string fileArg = maps + kSep + "wce_a.poi";
  // -dir and -file give the base in upper case, so the tried lower-case form "wce_a.tab" is what
  // case-insensitive systems report.
  std::string tab = maps + kSep + (kFileNamesIgnoreCase ? "wce_a.tab" : "WCE_A.TAB");
  std::string noExtension = maps + kSep + "WCE_A";

  const struct {
    const char* name;
    const char* dir;
    const char* file;
    const char* poi;
    std::string poiFound, tabFound, mapFound;
  } cases[] = {
      // -dir replaces -poi, -tab and -map, also where it finds nothing.
      {"dir", maps.c_str(), nullptr, "P", fileArg, tab, "(none)"},
      {"dir wins over file", other.c_str(), fileArg.c_str(), "P", "(none)", "(none)", other + kSep + "wce_a.map"},
      {"file", nullptr, fileArg.c_str(), "P", fileArg, tab, "(none)"},
      {"file without extension", nullptr, noExtension.c_str(), nullptr, fileArg,
       tab, "(none)"},
      {"given paths", nullptr, nullptr, "P", "P", "T", "(none)"},
  };
  for (const auto& c : cases) {
    // The given TAB path "T" is passed only when a POI path is given; the MAP path is never given.
    // "dir wins over file" finds only the MAP file in "other", so the -file path is ignored.
    MapSetPaths p = DiscoverMapSet(c.dir, c.file, c.poi, c.poi ? "T" : nullptr, nullptr);
    EXPECT_EQ(std::string(p.poi ? p.poi : "(none)"), c.poiFound) << c.name;
    EXPECT_EQ(std::string(p.tab ? p.tab : "(none)"), c.tabFound) << c.name;
    EXPECT_EQ(std::string(p.map ? p.map : "(none)"), c.mapFound) << c.name;
    FreeMapSetPaths(&p);
    // Freeing also sets the pointers to null.
    EXPECT_EQ(p.poi, nullptr);
  }
}

TEST(DiscoverMapSet, FileBaseThatDoesNotFitFindsNothing) {
  TempDir tmp;
  Touch(tmp.File("wce_a.poi"));
  // The base "dir/wce_a" fills BaseName's 256-byte buffer at 255 characters. At 256 it is refused,
  // and no POI path results even though the file exists.
  const size_t nameLen = kSep.size() + std::string("wce_a").size();
  std::string fits = PadDir(tmp.Path(), 255 - nameLen) + kSep + "wce_a";
  MapSetPaths p = DiscoverMapSet(nullptr, (fits + ".poi").c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(std::string(p.poi ? p.poi : "(none)"), fits + ".poi");
  FreeMapSetPaths(&p);
  std::string tooLong = PadDir(tmp.Path(), 256 - nameLen) + kSep + "wce_a";
  p = DiscoverMapSet(nullptr, (tooLong + ".poi").c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(p.poi, nullptr);
  FreeMapSetPaths(&p);
}

}  // namespace
