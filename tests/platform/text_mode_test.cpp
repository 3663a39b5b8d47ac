// End to end: reports, messages and the -out file are written in text mode,
// so on Windows each "\n" arrives as CR LF and nothing else changes.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "writer/byte_writer.h"

namespace {

// One favourites entry whose fields hold the bytes a text-mode stream or a
// 32-bit long could change: a title with "\r", Latin-1 bytes, 0x80000000 and
// a NaN with its sign bit set.
writer::Bytes FavouritesFile() {
  writer::ByteWriter w;
  w.Text16("Home\r");
  for (int k = 1; k <= 8; k++) w.Text16(k == 1 ? "M\xFC" "nchen" : "");
  w.U32(0x80000000u).U32(0x0000000Au);
  w.F64(48.5).F64(-11.25);
  w.Raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xFF});  // -NaN
  w.F64(0.0);
  w.U32(0).U32(0xFFFFFFFFu).U32(1).U32(2);
  return w.Data();
}

const char kFavouritesDump[] =
    "\n"
    "FAV 1: Home\r\n"
    "    Line 1:   M\xFC" "nchen\n"
    "    Line 2:   \n"
    "    Line 3:   \n"
    "    Line 4:   \n"
    "    Line 5:   \n"
    "    Line 6:   \n"
    "    Line 7:   \n"
    "    Line 8:   \n"
    "    Dat1:     0x80000000 (-2147483648)\n"
    "    Dat2:     0x0000000a (10)\n"
    "    Breite 1: 48.500000 N\n"
    "    L\xE4nge  1: -11.250000 W\n"
    "    Breite 2: nan S\n"
    "    L\xE4nge  2: 0.000000 E\n"
    "    Dat3:     0x00000000 (0)\n"
    "    Dat4:     0xffffffff (-1)\n"
    "    Dat5:     0x00000001 (1)\n"
    "    Dat6:     0x00000002 (2)\n";

TEST(TextMode, ReportOnStandardOutputAndInTheOutFile) {
  TempDir dir;
  ASSERT_TRUE(writer::WriteFile(dir.File("fav.dat"), FavouritesFile()));

  ToolRun toStdout = RunNavdump({"-file", "fav.dat", "dump"}, dir.Path());
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.out, TextModeBytes(kFavouritesDump));
  EXPECT_EQ(toStdout.err, "");

  ToolRun toFile = RunNavdump({"-file", dir.File("fav.dat"), "-out", dir.File("report.txt"), "dump"});
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFileBytes(dir.File("report.txt")), TextModeBytes(kFavouritesDump));
}

TEST(TextMode, MessagesOnStandardError) {
  const std::string& prog = NavdumpProgram();
  ToolRun r = RunNavdump({"-x", "stats"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  const std::string head = prog + ": ERROR: invalid cmdline arg: '-x'\nUsage: " + prog + " [flags] <commands>\n";
  const std::string tail =
      "    Example:\n        " + prog + " -dir \"C:\\Programme\\VelmaroApps\\New Maps\\DEUTSCHLAND\" stats\n\n";
  EXPECT_EQ(r.err.substr(0, TextModeBytes(head).size()), TextModeBytes(head));
  ASSERT_GE(r.err.size(), TextModeBytes(tail).size());
  EXPECT_EQ(r.err.substr(r.err.size() - TextModeBytes(tail).size()), TextModeBytes(tail));
}

}  // namespace
