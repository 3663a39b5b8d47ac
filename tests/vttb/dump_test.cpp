// The TAB dump end to end: the whole report and the side files of small
// files, sound, truncated and missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/tab_dump.h"
#include "support/tab_fixture.h"

namespace {

using writer::Bytes;
using writer::ContextItem;
using writer::PoiItem;
using writer::TabFile;
using writer::TabItem;
using writer::kTabNone;

writer::TabStreet Street(std::string name, uint32_t type, uint32_t entry, std::vector<TabItem> record,
                         Bytes tail = {}) {
  writer::TabStreet s = TabStreetOf(std::move(name), entry, std::move(record), type);
  s.tail = std::move(tail);
  return s;
}

// Two cities with a PLZ each, six streets (street 3 has an empty record,
// street 4 two bytes after its last item), two more-data blocks, POIs on
// one, two (POI 2 and POI 6 on the last street) and three streets, and POI
// 7 on none.
TabFile Town() {
  TabFile f;
  f.subName = "Town";
  f.version = 0x0102;
  f.int2 = 0xbeef;
  f.poiDataLen = 0x80000000u;
  f.cities = {"Aachen", "Bonn"};
  f.plzs = {"52062", "53111"};
  f.cityPlz = {{0, 0, 0, 0}, {1, 1, 1, 1}};
  f.types = {"Str.", "Weg"};
  f.streets = {
      Street("Markt", 0, 0, {PoiItem(1), PoiItem(2, {0x04, 0x11, 0xaa, 0xbb})}),
      Street("Ring", 1, 1, {ContextItem(0), PoiItem(3)}),
      Street("Allee", kTabNone, 0, {PoiItem(2, {0x02, 0x01, 0x05}), PoiItem(4)}),
      Street("Gasse", 1, 1, {}),
      Street("Platz", 0, 0, {PoiItem(5)}, {0x07, 0x08}),
      Street("Damm", 1, 1, {PoiItem(6)}),
  };
  f.pois = {{{0}}, {{0, 2}}, {{1}}, {{2}}, {{4}}, {{5}}, {{}}, {{0, 1, 2}}};
  return f;
}

const std::string kStreetRule = Hyphens(40) + "\n";
const std::string kValueRule = "    " + Hyphens(40) + "\n";

// The report of Town() from the section of table 27 on, given what that
// section shows after its head.
std::string TownFromTable27(const Bytes& f, const std::string& table27) {
  return TabSectionHead(f, 27) + table27 +
         TabSectionHead(f, 29) + "    0000: 1\n    0001: 6\n" + kValueRule + "    Min1 = 1, Max1 = 6\n" +
         TabSectionHead(f, 30) + "    0000: 3\n    0001: 0\n" + kValueRule + "    Min1 = 0, Max1 = 3\n" +
         TabSectionHead(f, 31) + "    0000: 1\n" + kValueRule + "    Min1 = 1, Max1 = 1\n" +
         TabSectionHead(f, 32) + "    0000: 2\n" + kValueRule + "    Min1 = 2, Max1 = 2\n" +
         TabSectionHead(f, 33) + "    0000: 3\n" + kValueRule + "    Min1 = 3, Max1 = 3\n" +
         TabSectionHead(f, 34) + "00  'Str.'\n01  'Weg'\n" +
         TabSectionHead(f, 37) +
         "    0000:  000001 --> 000019 --> 'Markt'\n"
         "    0001:  000003 --> 000024 --> 'Allee'\n"
         "    0002:  000005 --> 000030 --> 'Platz'\n"
         "    0003:  000002 --> 00001f --> 'Ring'\n"
         "    0004:  000004 --> 00002a --> 'Gasse'\n"
         "    0005:  000006 --> 000036 --> 'Damm'\n\n" +
         TabSectionHead(f, 38) +
         "    0000:  000001 --> 000019 --> 'Markt'\n"
         "    0001:  000003 --> 000024 --> 'Allee'\n"
         "    0002:  000005 --> 000030 --> 'Platz'\n"
         "    0003:  000002 --> 00001f --> 'Ring'\n"
         "    0004:  000004 --> 00002a --> 'Gasse'\n"
         "    0005:  000006 --> 000036 --> 'Damm'\n\n" +
         TabSectionHead(f, 39) +
         "    0000:  0001, 0\n    0001:  0006, 1\n    0002:  0002, 0\n    0003:  0003, 0\n"
         "    0004:  0005, 0\n    0005:  0007, 0\n    0006:  0000, 0\n    0007:  0008, 0\n\n" +
         TabSectionHead(f, 40) +
         "    0000: 0\n    0001: 1\n    0002: 0\n    0003: 0\n    0004: 0\n    0005: 0\n    0006: 0\n    0007: 0\n" +
         kValueRule + "    Min1 = 0, Max1 = 1\n";
}

std::string TownUpToTable27(const Bytes& f) {
  const std::string entries =
      "    0000:  000001 --> 000001 --> 'Aachen'\n"
      "    0001:  000002 --> 000008 --> 'Bonn'\n\n";
  const std::string plzEntries =
      "    0000:  000001 --> 00000d --> '52062'\n"
      "    0001:  000002 --> 000013 --> '53111'\n\n";
  const std::string twoStreetCounts = "    0000: 3\n    0001: 3\n" + kValueRule + "    Min1 = 3, Max1 = 3\n";
  const std::string starts = "    0000: 1\n    0001: 4\n" + kValueRule + "    Min1 = 1, Max1 = 4\n";
  return TabHeaderAndIndex(f) + TabSectionHead(f, 0) +
         "0000:  00035c  000000: 'Aachen'\n"
         "0001:  000363  000007: 'Bonn'\n"
         "0002:  000368  00000c: '52062'\n"
         "0003:  00036e  000012: '53111'\n"
         "0004:  000374  000018: 'Markt'\n"
         "0005:  00037a  00001e: 'Ring'\n"
         "0006:  00037f  000023: 'Allee'\n"
         "0007:  000385  000029: 'Gasse'\n"
         "0008:  00038b  00002f: 'Platz'\n"
         "0009:  000391  000035: 'Damm'\n" +
         TabSectionHead(f, 4) + "    0000:  0001  -->  'Aachen'\n    0001:  0008  -->  'Bonn'\n" +
         TabSectionHead(f, 7) + twoStreetCounts + TabSectionHead(f, 8) + starts +
         TabSectionHead(f, 10) + "    0000:  000001 --> 000000 = 'Aachen'\n    0001:  000002 --> 000007 = 'Bonn'\n\n" +
         TabSectionHead(f, 12) + "    0000:  000d  -->  '52062'\n    0001:  0013  -->  '53111'\n" +
         TabSectionHead(f, 15) + twoStreetCounts + TabSectionHead(f, 16) + starts +
         TabSectionHead(f, 20) + entries + TabSectionHead(f, 21) + entries +
         TabSectionHead(f, 22) + plzEntries + TabSectionHead(f, 23) + plzEntries +
         TabSectionHead(f, 24) +
         "    0000:  000019 --> 'Markt'\n"
         "    0001:  00001f --> 'Ring'\n"
         "    0002:  000024 --> 'Allee'\n"
         "    0003:  00002a --> 'Gasse'\n"
         "    0004:  000030 --> 'Platz'\n"
         "    0005:  000036 --> 'Damm'\n\n" +
         TabSectionHead(f, 25) +
         "    0000:  000001 --> 'Str.'\n"
         "    0001:  000002 --> 'Weg'\n"
         "    0002:  000000 --> ''\n"
         "    0003:  000002 --> 'Weg'\n"
         "    0004:  000001 --> 'Str.'\n"
         "    0005:  000002 --> 'Weg'\n\n" +
         TabSectionHead(f, 26) +
         "    0000:  000001 --> 000001 --> 000001 --> 'Aachen' 000001 --> 00000d --> '52062' \n"
         "    0001:  000002 --> 000002 --> 000008 --> 'Bonn' 000002 --> 000013 --> '53111' \n"
         "    0002:  000001 --> 000001 --> 000001 --> 'Aachen' 000001 --> 00000d --> '52062' \n"
         "    0003:  000002 --> 000002 --> 000008 --> 'Bonn' 000002 --> 000013 --> '53111' \n"
         "    0004:  000001 --> 000001 --> 000001 --> 'Aachen' 000001 --> 00000d --> '52062' \n"
         "    0005:  000002 --> 000002 --> 000008 --> 'Bonn' 000002 --> 000013 --> '53111' \n\n";
}

TEST(TabDump, WholeReportAndSideFiles) {
  Bytes f = writer::BuildTabFile(Town());
  ASSERT_EQ(TabDescriptorOf(f, 0).addr, 0x35cu);  // the name pool's offsets below count from here
  TempDir dir;
  TabDumpRun r = RunTabDump(dir, f);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_EQ(r.run.err, "");
  const std::string table27 =
      "000000: 0001(000000)[] 0002(000000)[04 11 aa bb ] \n"
      "000001: 0003(000000)[] \n"
      "000002: 0002(000000)[02 01 05 ] 0004(000000)[] \n"
      "000005: 0006(000001)[] \n"
      "0000:  00000000(010)  -->  000001(-) 000002(+) 04 11 aa bb  \n"
      "0001:  0000000a(006)  -->  c00001(*) 000003(-) \n"
      "0002:  00000010(009)  -->  000002(+) 02 01 05  000004(-) \n"
      "0003:  00000019(000)  -->  \n"
      "0004:  00000019(005)  -->  000005(-) @: 07 08 \n"
      "0005:  0000001e(003)  -->  000006(-) \n" +
      kStreetRule + "Min1 = c00001, Max1=c00001\nMin2 = 000001, Max2=000006\n";
  EXPECT_EQ(r.run.out, TextModeBytes(TownUpToTable27(f) + TownFromTable27(f, table27)));
  EXPECT_EQ(r.side[0], TextModeBytes("04 11 aa bb  (4)\n02 01 05  (3)\n"));
  EXPECT_EQ(r.side[1], TextModeBytes("(4)  04 11 aa bb \n(3)  02 01 05 \n"));
  EXPECT_EQ(r.side[2], TextModeBytes("xa[0x02][0x01] = 3\nxa[0x04][0x11] = 4\n"));
}

TEST(TabDump, SideFileThatCannotBeCreated) {
  // A directory stands where the second side file would go: its lines are
  // dropped, the report and the other side files are written all the same.
  Bytes f = writer::BuildTabFile(Town());
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("tabStreet2.txt")));
  TabDumpRun r = RunTabDump(dir, f);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_NE(r.run.out.find(TextModeBytes("0002:  00000010(009)  -->  000002(+) 02 01 05  000004(-) \n")),
            std::string::npos);
  EXPECT_NE(r.run.out.find(TextModeBytes("Min2 = 000001, Max2=000006\n")), std::string::npos);
  EXPECT_EQ(r.side[0], TextModeBytes("04 11 aa bb  (4)\n02 01 05  (3)\n"));
  EXPECT_EQ(r.side[2], TextModeBytes("xa[0x02][0x01] = 3\nxa[0x04][0x11] = 4\n"));
}

TEST(TabDump, FileCutInsideTheStreetData) {
  Bytes f = writer::BuildTabFile(Town());
  uint32_t area = TabDescriptorOf(f, 50).addr;
  // The cut follows the context marker of street 1: the street data area is
  // the last table, everything before it reads as in the whole file.
  f.resize(area + 13);
  TempDir dir;
  TabDumpRun r = RunTabDump(dir, f);
  EXPECT_EQ(r.run.status, 0);
  EXPECT_NE(r.run.err.find("WARNING: ReadCache(): read (addr="), std::string::npos);
  // Items beyond the end read as 0, which is no POI of any street; the
  // decoded records of the first lines end at the first unreadable item.
  const std::string table27 =
      "000000: 0001(000000)[] 0002(000000)[04 11 aa bb ] \n"
      "000001: \n"
      "000002: \n"
      "000005: \n"
      "0000:  00000000(010)  -->  000001(-) 000002(+) 04 11 aa bb  \n"
      "0001:  0000000a(006)  -->  c00001(*) 000000(V) \n"
      "0002:  00000010(009)  -->  000000(V) 000000(V) 000000(V) \n"
      "0003:  00000019(000)  -->  \n"
      "0004:  00000019(005)  -->  000000(V) @: 00 00 \n"
      "0005:  0000001e(003)  -->  000000(V) \n" +
      kStreetRule + "Min1 = c00001, Max1=c00001\nMin2 = 000001, Max2=000002\n";
  EXPECT_EQ(r.run.out, TextModeBytes(TownUpToTable27(f) + TownFromTable27(f, table27)));
  EXPECT_EQ(r.side[0], TextModeBytes("04 11 aa bb  (4)\n"));
  EXPECT_EQ(r.side[2], TextModeBytes("xa[0x04][0x11] = 4\n"));
}

TEST(TabDump, FileCutInsideTheIndex) {
  Bytes f = writer::BuildTabFile(Town());
  f.resize(600);  // descriptors 0 to 28 and the address of 29; every table lies beyond
  TempDir dir;
  TabDumpRun r = RunTabDump(dir, f);
  EXPECT_EQ(r.run.status, 0);
  // The name pool's texts cannot be read: each row shows the empty text at
  // the same offset. Value tables show their heads and no rows; the plain
  // ones their extremes as they start.
  std::string pool;
  for (int i = 0; i < 10; i++) pool += Fmt("%04x:  00035c  000000: ''\n", i);
  const std::string noValues = kValueRule + "    Min1 = ffffffff, Max1 = 0\n";
  const std::string expected =
      TabHeaderAndIndex(f) + TabSectionHead(f, 0) + pool + TabSectionHead(f, 4) + TabSectionHead(f, 7) + noValues +
      TabSectionHead(f, 8) + noValues + TabSectionHead(f, 10) + "\n" + TabSectionHead(f, 12) +
      TabSectionHead(f, 15) + noValues + TabSectionHead(f, 16) + noValues + TabSectionHead(f, 20) + "\n" +
      TabSectionHead(f, 21) + "\n" + TabSectionHead(f, 22) + "\n" + TabSectionHead(f, 23) + "\n" +
      TabSectionHead(f, 24) + "\n" + TabSectionHead(f, 25) + "\n" + TabSectionHead(f, 26) + "\n" +
      TabSectionHead(f, 27) + kStreetRule + "Min1 = ffffffff, Max1=000000\nMin2 = ffffffff, Max2=000000\n" +
      TabSectionHead(f, 34) + TabSectionHead(f, 37) + "\n" + TabSectionHead(f, 38) + "\n" +
      TabSectionHead(f, 39) + "\n";
  EXPECT_EQ(r.run.out, TextModeBytes(expected));
  EXPECT_EQ(TabDescriptorOf(f, 29).addr, 0x3afu);
  EXPECT_NE(expected.find("29:  000003af         0         0"), std::string::npos);
  for (int k = 0; k < 3; k++) EXPECT_EQ(r.side[k], "") << k;
}

TEST(TabDump, NoTabFileFoundOpensNothing) {
  // The file named with -file is a TAB file by its magic, but discovery
  // finds no x.tab beside it: the dump must not fall back on a file named
  // ".tab" in the working directory.
  TempDir dir;
  Bytes f = writer::BuildTabFile(Town());
  ASSERT_TRUE(writer::WriteFile(dir.File(".tab"), f));
  ASSERT_TRUE(writer::WriteFile(dir.File("x.dat"), f));
  ToolRun r = RunNavdump({"-file", dir.File("x.dat"), "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(FileExists(dir.File("tabStreet1.txt")));
}

}  // namespace
