/*
 * Writes favourites files built from FavEntry descriptions, runs the dump command on them and
 * compares the report byte for byte. Dump wraps the write-and-run steps and expects success with
 * an empty standard error. ZeroDats, Coords and kEmptyLines produce the repeated lines for empty
 * or zero fields. The tests cover full entries, an empty title, files cut short inside an entry
 * through cutAt, and a stray trailing byte. A cut entry prints 0 for its missing 32-bit fields,
 * but each missing double repeats the last double read, or 0 if none was read yet.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/run_tool.h"
#include "writer/fav_writer.h"

namespace {

using writer::FavEntry;
using writer::FavFile;

// Only standard output is returned; status and standard error are checked here with EXPECT, so a
// failing case still shows the report diff.
std::string Dump(const FavFile& fav) {
  TempDir dir;
  std::string path = dir.File("favorites.dat");
  EXPECT_TRUE(writer::WriteFile(path, writer::FavFileBytes(fav)));
  ToolRun r = RunNavdump({"-file", path, "dump"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  return r.out;
}

// Each of the eight empty lines still prints its label and the three spaces after the colon.
const std::string kEmptyLines =
    "    Line 1:   \n    Line 2:   \n    Line 3:   \n    Line 4:   \n"
    "    Line 5:   \n    Line 6:   \n    Line 7:   \n    Line 8:   \n";

// The range is inclusive at both ends: ZeroDats(3, 6) gives Dat3 through Dat6.
std::string ZeroDats(int from, int to) {
  std::string s;
  for (int n = from; n <= to; n++) s += "    Dat" + std::to_string(n) + ":     0x00000000 (0)\n";
  return s;
}

// The four coordinate lines with one value (as printed) and its letters.
std::string Coords(const std::string& v, const char* latLetter, const char* lonLetter) {
  // Used for entries whose four doubles print alike, such as all zero, or all repeating one
  // earlier value.
  return "    Breite 1: " + v + " " + latLetter + "\n" +
         "    L\xE4nge  1: " + v + " " + lonLetter + "\n" +
         "    Breite 2: " + v + " " + latLetter + "\n" +
         "    L\xE4nge  2: " + v + " " + lonLetter + "\n";
}

FavEntry Home() {
  FavEntry e;
  e.title = u"Home";
  // U+0141 lies outside Latin-1, so it shows how units above 0xFF are printed; Home supplies only
  // four of the eight lines.
  e.lines = {u"Stra\u00dfe 1", u"", u"M\u00fcnchen", u"\u0141B"};
  // The values sit at the sign boundary: 0xFFFFFFFF prints -1, 0x80000000 the smallest int and
  // 0x7FFFFFFF the largest.
  e.dat = {1, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x12AB, 0};
  // The last double, -7.25, is the value a later cut entry repeats.
  e.coords = {48.5, 11.25, -33.9, -7.25};
  return e;
}

// The printed order matches the stored order: two 32-bit values, four doubles, then four more
// 32-bit values, which makes 56 bytes after the texts.
const std::string kHomeDump =
    "\n"
    "FAV 1: Home\n"
    "    Line 1:   Stra\xDF" "e 1\n"
    "    Line 2:   \n"
    "    Line 3:   M\xFCnchen\n"
    "    Line 4:   AB\n"  // only the low byte of the unit 0x0141
    "    Line 5:   \n    Line 6:   \n    Line 7:   \n    Line 8:   \n"
    "    Dat1:     0x00000001 (1)\n"
    "    Dat2:     0xffffffff (-1)\n"
    "    Breite 1: 48.500000 N\n"
    "    L\xE4nge  1: 11.250000 E\n"
    "    Breite 2: -33.900000 S\n"
    "    L\xE4nge  2: -7.250000 W\n"
    "    Dat3:     0x80000000 (-2147483648)\n"
    "    Dat4:     0x7fffffff (2147483647)\n"
    "    Dat5:     0x000012ab (4779)\n"
    "    Dat6:     0x00000000 (0)\n";

TEST(FavDump, CompleteEntries) {
  FavEntry work;
  work.title = u"Hi";
  work.lines = {u"L1", u"L2", u"L3", u"L4", u"L5", u"L6", u"L7", u"L8"};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN, negative infinity, negative zero and a tiny negative value test the hemisphere letters at
  // their edges.
  work.coords = {nan, -inf, -0.0, -1e-9};
  EXPECT_EQ(Dump(FavFile{{Home(), work}}),
            TextModeBytes(kHomeDump +
                              "\n"
                              "FAV 2: Hi\n"
                              "    Line 1:   L1\n    Line 2:   L2\n    Line 3:   L3\n    Line 4:   L4\n"
                              "    Line 5:   L5\n    Line 6:   L6\n    Line 7:   L7\n    Line 8:   L8\n" +
                              ZeroDats(1, 2) +
                              // NaN and values below 0.0 take S and W; -0.0 is not below 0.0.
                              "    Breite 1: nan S\n"
                              "    L\xE4nge  1: -inf W\n"
                              "    Breite 2: -0.000000 N\n"
                              "    L\xE4nge  2: -0.000000 W\n" +
                              ZeroDats(3, 6)));
}

TEST(FavDump, EmptyTitle) {
  // An empty title makes the dump print "Empty Line..." first, but the entry is still printed in
  // full with zeros.
  FavFile fav{{FavEntry{}}};
  EXPECT_EQ(Dump(fav), TextModeBytes("Empty Line...\n\nFAV 1: \n" + kEmptyLines + ZeroDats(1, 2) +
                                     Coords("0.000000", "N", "E") + ZeroDats(3, 6)));
}

TEST(FavDump, FileEndingInsideAnEntryRepeatsThePreviousDouble) {
  FavEntry cut;
  cut.title = u"Cut";
  cut.lines = {u"a", u"b", u"cd"};
  FavFile fav{{Home(), cut}};
  // This is the byte offset where the first entry ends and the second begins.
  const size_t secondEntry = writer::FavEntryEnd(fav, 0);
  // Each text unit is two bytes, and the title takes four units, 8 bytes, for its three
  // characters.
  const size_t title = 4 * 2;
  // Three whole lines; then the third line only up to the middle of its "d".
  fav.cutAt = secondEntry + title + 2 * 2 + 2 * 2 + 3 * 2;
  const std::string head = "\nFAV 2: Cut\n    Line 1:   a\n    Line 2:   b\n";
  // The missing 32-bit fields print 0, while each missing double prints Home's last double, -7.25,
  // with S and W.
  const std::string rest = ZeroDats(1, 2) + Coords("-7.250000", "S", "W") + ZeroDats(3, 6);
  EXPECT_EQ(Dump(fav), TextModeBytes(kHomeDump + head + "    Line 3:   cd\n" + rest));
  // Three bytes of the third text hold "c" and half of "d"; the half unit is dropped, so the line
  // prints just "c".
  fav.cutAt = secondEntry + title + 2 * 2 + 2 * 2 + 3;
  EXPECT_EQ(Dump(fav), TextModeBytes(kHomeDump + head + "    Line 3:   c\n" + rest));
}

TEST(FavDump, NoDoubleReadYetPrintsZero) {
  FavFile fav{{Home()}};
  // Subtracting the 56 bytes of numbers gives the offset where Home's Dat1 starts.
  const size_t texts = writer::FavEntryEnd(fav, 0) - 56;
  // The texts, Dat1, Dat2 and three bytes of the first double.
  fav.cutAt = texts + 8 + 3;
  // The expected head is the Home dump up to the coordinates, with Dat1 and Dat2 included.
  const std::string head = kHomeDump.substr(0, kHomeDump.find("    Breite 1"));
  EXPECT_EQ(Dump(fav), TextModeBytes(head + Coords("0.000000", "N", "E") + ZeroDats(3, 6)));
  // The file ends inside Dat2: it prints 0, like every field after it.
  fav.cutAt = texts + 4 + 2;
  const std::string upToDat1 = kHomeDump.substr(0, kHomeDump.find("    Dat2"));
  EXPECT_EQ(Dump(fav),
            TextModeBytes(upToDat1 + ZeroDats(2, 2) + Coords("0.000000", "N", "E") + ZeroDats(3, 6)));
}

TEST(FavDump, StrayByteAfterTheLastEntryEndsTheDump) {
  writer::Bytes bytes = writer::FavFileBytes(FavFile{{Home()}});
  // One extra byte after the last entry yields no further FAV block, and the dump still exits 0.
  bytes.push_back('Z');
  TempDir dir;
  std::string path = dir.File("favorites.dat");
  ASSERT_TRUE(writer::WriteFile(path, bytes));
  ToolRun r = RunNavdump({"-file", path, "dump"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, TextModeBytes(kHomeDump));
}

}  // namespace
