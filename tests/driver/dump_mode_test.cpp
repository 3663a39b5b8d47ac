/*
 * Tests how the dump command classifies a file by its first four bytes, how FillDumpArgs copies
 * run settings into fixed-size fields, and what navdump prints when it dumps each kind. Unknown,
 * short, missing or unreadable files count as favourites files, and a missing favourites file
 * prints nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/dump_mode.h"
#include "support/run_tool.h"
#include "writer/byte_writer.h"

namespace {

using writer::Bytes;

// Only the exact, case-sensitive magics VTPB, VTTB and VTMP select an indexed kind; bytes after
// the magic do not matter. Short files, an empty file, a missing path and a directory all give
// kFileFav.
TEST(GetFileType, FirstFourBytesDecide) {
  const struct {
    Bytes bytes;
    FileKind kind;
  } cases[] = {
      {{'V', 'T', 'P', 'B'}, kFilePoi},
      {{'V', 'T', 'P', 'B', 0, 1, 2}, kFilePoi},
      {{'V', 'T', 'T', 'B', 9}, kFileTab},
      {{'V', 'T', 'M', 'P', 9}, kFileMap},
      {{'v', 't', 'p', 'b', 9}, kFileFav},
      {{'V', 'T', 'P', 'b', 9}, kFileFav},
      {{'V', 'T', 'P'}, kFileFav},
      {{}, kFileFav},
      {{'V', 'T', 0, 'B'}, kFileFav},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.File("f");
    ASSERT_TRUE(writer::WriteFile(path, c.bytes));
    EXPECT_EQ(GetFileType(path.c_str()), c.kind) << std::string(c.bytes.begin(), c.bytes.end());
  }
  EXPECT_EQ(GetFileType(dir.File("missing").c_str()), kFileFav);
  EXPECT_EQ(GetFileType(dir.Path().c_str()), kFileFav);  // a directory
}

// A null path becomes an empty string, and a 256-character path is left empty rather than cut. The
// language keeps at most three characters, NUL-padded to four bytes, so "ENGLISH" becomes "ENG".
// The 'x' fill shows that the checked bytes are written.
TEST(FillDumpArgs, CopiesPathsAndCutsTheLanguage) {
  std::string longPath(256, 'p');
  RunSettings s{};
  s.filePath = "maps/wce_a.poi";
  s.poiPath = "maps/wce_a.poi";
  s.tabPath = nullptr;
  s.mapPath = longPath.c_str();  // longer than its field: left empty, never cut
  s.lang = "ENGLISH";
  DumpArgs args;
  std::memset(&args, 'x', sizeof args);
  FillDumpArgs(s, &args);
  EXPECT_STREQ(args.file, "maps/wce_a.poi");
  EXPECT_STREQ(args.poi, "maps/wce_a.poi");
  EXPECT_STREQ(args.tab, "");
  EXPECT_STREQ(args.map, "");
  EXPECT_EQ(std::string(args.lang, 4), std::string("ENG\0", 4));

  // 255 characters is the longest path that is kept.
  std::string fits(255, 'p');
  s.mapPath = fits.c_str();
  s.lang = "G";
  FillDumpArgs(s, &args);
  EXPECT_EQ(std::string(args.map), fits);
  EXPECT_EQ(std::string(args.lang, 4), std::string("G\0\0\0", 4));
}

TEST(DumpMode, DispatchesOnTheMagic) {
  // The TAB and map kinds print nothing here (no sibling of theirs is
  // found); everything that is not an indexed kind is dumped as a
  // favourites file. The POI kind is dumped from the file itself, below.
  const std::string numbers =
      "    Dat1:     0x00000000 (0)\n    Dat2:     0x00000000 (0)\n"
      "    Breite 1: 0.000000 N\n    L\xE4nge  1: 0.000000 E\n"
      "    Breite 2: 0.000000 N\n    L\xE4nge  2: 0.000000 E\n"
      "    Dat3:     0x00000000 (0)\n    Dat4:     0x00000000 (0)\n"
      "    Dat5:     0x00000000 (0)\n    Dat6:     0x00000000 (0)\n";
  const struct {
    std::string bytes;
    std::string out;
  } cases[] = {
      {std::string("VTTB\0\0\0\0", 8), ""},
      {std::string("VTMP\0\0\0\0", 8), ""},
      {std::string("vtpb\0\0\0\0", 8), "\nFAV 1: vp\n    Line 1:   \n" + numbers},
      {"VTP", "\nFAV 1: V\n" + numbers},
      {"", ""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string path = dir.File("x.poi");
    ASSERT_TRUE(writer::WriteFile(path, Bytes(c.bytes.begin(), c.bytes.end())));
    ToolRun r = RunNavdump({"-file", path, "dump"});
    EXPECT_EQ(r.status, 0) << c.bytes;
    EXPECT_EQ(r.err, "") << c.bytes;
    EXPECT_EQ(r.out, TextModeBytes(c.out)) << c.bytes;
  }
  std::string poi = dir.File("x.poi");
  ASSERT_TRUE(writer::WriteFile(poi, Bytes{'V', 'T', 'P', 'B', 0, 0, 0, 0}));
  ToolRun p = RunNavdump({"-file", poi, "dump"});
  EXPECT_EQ(p.status, 0);
  // For the POI kind only prefixes and one substring are checked, and the progress line goes to
  // stderr.
  EXPECT_EQ(p.err.rfind(TextModeBytes("FileVTPB...\n"), 0), 0u) << p.err;
  EXPECT_EQ(p.out.rfind("-- xxx ------", 0), 0u) << p.out;
  EXPECT_NE(p.out.find(TextModeBytes("Magic:        'VTPB'\n")), std::string::npos) << p.out;

  // A missing favourites file prints nothing and still exits with 0, and "-lang ENGLISH" is
  // accepted.
  ToolRun r = RunNavdump({"-file", dir.File("missing.fav"), "-lang", "ENGLISH", "dump"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
