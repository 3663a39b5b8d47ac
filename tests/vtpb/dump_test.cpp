/*
 * End-to-end tests of the VTPB listing. A small POI file is built from DumpFixture, the navdump
 * tool is run with "dump", and the whole standard output is compared with a listing put together
 * from constant fragments plus a few printf-filled counts, while standard error must hold the
 * progress lines. The same fixture cut short checks that missing bytes print as zeros and empty
 * texts, with warnings on standard error. Further tests call FileVTPB with no file and PrintData1
 * directly, including rows made on look-ahead threads over a table longer than one block.
 */
#include "vtpb/dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "access/lookahead.h"
#include "support/stream_text.h"
#include "support/text_mode.h"
#include "support/poi_sample.h"
#include "support/run_tool.h"
#include "writer/byte_writer.h"
#include "writer/poi_data.h"
#include "writer/poi_writer.h"

namespace {

using writer::Bytes;
using writer::PoiCategoryEntry;

// Fragments "\x02Ab\x01" and "\x01" under a root whose 0-branch and
// 1-branch lead to them, and a fourth node that nothing reaches.
void PutTextTables(writer::PoiFileDesc* d, const Bytes& data1) {
  // Each fragment ends in a zero byte, so the second fragment starts at offset 5, the offset the
  // String Table listing shows for entry 1.
  d->stringTable.bytes = {0x02, 'A', 'b', 0x01, 0x00, 0x01, 0x00};
  d->stringTable.elems = 2;
  writer::ByteWriter nodes;
  // Three 16-bit words per node: a text offset plus one (0 for none, so 1 prints SAddr 0000, 6
  // prints 0005 and 0 prints ffff), then the 0-branch and 1-branch node indices.
  nodes.U16(0).U16(1).U16(2);
  nodes.U16(1).U16(0).U16(0);
  nodes.U16(6).U16(0).U16(0);
  // The fourth node: no other node points to it, so its Parent and Bits columns print zeros.
  nodes.U16(0).U16(0).U16(0);
  d->stringIndexTable.bytes = nodes.Data();
  d->stringIndexTable.elems = 4;
  d->data1.bytes = data1;
  d->data1.elems = 1;
}

// Languages GER and ENG, two category names, a company and a restaurant,
// the tree above, a "Data1" of 33 bytes whose first byte decodes to "Ab",
// and one six-form category of one POI naming that record.
writer::PoiFileDesc DumpFixture() {
  writer::PoiFileDesc d;
  // These header values come back verbatim in the Header section, e.g. int3 as "Int3: ffff".
  d.header.version = 0x0102;
  d.header.subVersion = 3;
  d.header.subName = "Test POIs";
  d.header.int1 = 1;
  d.header.int2 = 0x22;
  d.header.int3 = 0xffff;
  d.languages = {"GER", "ENG"};
  // Each name entry holds its texts by language and an icon number; icons 3 and 4 appear in the
  // Icon column, and the second category has only an ENG text, which the listing prints as ENG.
  d.catNames = {{{{"GER", "Tankstelle"}, {"ENG", "Fuel"}}, 3, {}}, {{{"ENG", "Parking"}}, 4, {}}};
  d.compNames = {{{{"GER", "Aral"}}, 5, {}}};
  d.restNames = {{{{"GER", "Bistro"}}, 6, {}}};
  d.iconTable.elems = 2;
  Bytes data1(33);
  // Byte i is i*7 modulo 256, so byte 32 is 224, the lone "e0" on the second Data1 row.
  for (size_t i = 0; i < data1.size(); i++) data1[i] = static_cast<uint8_t>(i * 7);
  data1[0] = 0x0E;
  PutTextTables(&d, data1);
  PoiCategoryEntry cat = PoiCategoryEntry::Named(1, 1);
  writer::PoiDataCategory data;
  data.pois = {{0x010206, 0x030405, 9, 1}};  // record 0102 0304 0506
  // These become the Bits3 and Bits4 columns of the category row, 000004 and 000008.
  data.bits3 = 4;
  data.bits4 = 8;
  writer::AppendPoiData(d.poiData, data, cat);
  d.categories = {cat};
  return d;
}

// Numbers print in hex and in decimal: the file is 0x2a4 = 676 bytes, and the POI data length 8 is
// the 6-byte record plus one byte each for Tables 3 and 4. The Icon Table has length 0, so Data1
// starts at its address, 0x224.
const char kHeaderAndIndex[] =
    "-- xxx -----------------------------------------------------------------\n"
    "Header:       \n"
    "------------------------------------------------------------------------\n"
    "Magic:        'VTPB'\n"
    "Version:      0102\n"
    "SubVersion:   0003\n"
    "SubName:      'Test POIs'\n"
    "Int1:         0001\n"
    "Int2:         0022\n"
    "Int3:         ffff\n"
    "File Len:     000002a4, 676\n"
    "POI Data Len: 00000008, 8\n"
    "Data1 Addr:   00000224, 548\n"
    "\n"
    "Adress    #elems             Length               Comment\n"
    "-----------------------------------------------------------------------\n"
    "0001b8  000002=2         000006=6           // Languages\n"
    "\n"
    "0001c0  000002=2         000020=32          // CatNameIdx\n"
    "0001c8  000002=2         000020=32          // CatIconIdx\n"
    "0001d0  000002=2         000027=39          // CatNameTab\n"
    "\n"
    "0001f8  000001=1         000020=32          // CompNameIdx\n"
    "0001fc  000001=1         000020=32          // CompIconIdx\n"
    "000200  000001=1         00000b=11          // CompNameTab\n"
    "\n"
    "00020c  000001=1         000020=32          // RestNameIdx\n"
    "000210  000001=1         000020=32          // RestIconIdx\n"
    "000214  000001=1         00000d=13          // RestNameTab\n"
    "\n"
    "000224  000002=2         000000=0           // Icon Table\n"
    "\n"
    "000224  000001=1         000021=33          // Data1\n"
    "\n"
    "000248  000002=2         000007=7           // String Table\n"
    "000250  000004=4         000018=24          // String Index Table\n"
    "\n"
    "000268  000000=0         000000=0           // POI data\n"
    "\n"
    "000270  000001=1         000034=52          // Category Table\n";

// The two %d fields are filled with the same POI total by Categories().
const char kCategoriesHead[] =
    "-----------------------------------------------------------------------------\n"
    "xxx: Categories: 000270, Total POIs: %d=%d\n"
    "-----------------------------------------------------------------------------\n"
    "\n"
    "-- xxx -------------------------------------------------------------------------------------------\n";

const char kCategoryColumns[] =
    "CIdx Idx1 Idx2 FlgA t1p1 t1p2 nObj1  nObj2  Off1   Off2   Off3   nObj3  Bits3  Off4   nObj4  Bits4\n";
const char kRule98[] = "--------------------------------------------------------------------------------------------------\n";
const char kTableOpener[] = "    --- xxx ------------------------------------------------------------------------\n";
const char kRefRule[] = "        -----------------------------------------------\n";
const char kMinMaxOpener[] =
    "-- xxx -- minmax -------------------------------------------------------------------------------------------\n";

// Categories, restaurants, companies: not the order in which they are read.
const char kInfoSections[] =
    "\n"
    "Idx   Icon    Name   LNG Text\n"
    "--------------------------------------\n"
    "001  0003  0001 GER 'Tankstelle' (10)\n"
    "002  0004  001a ENG 'Parking' (7)\n"
    "\n"
    "Idx   Icon    Name   LNG Text\n"
    "--------------------------------------\n"
    "001  0006  0001 GER 'Bistro' (6)\n"
    "\n"
    "Idx   Icon    Name   LNG Text\n"
    "--------------------------------------\n"
    "001  0005  0001 GER 'Aral' (4)\n";

const char kStringTableHead[] =
    "\n"
    "--------------------------------------------------------------------\n"
    "xxx: String Table: 000248, 2=0x2\n"
    "Idx     Address   Offset     String\n"
    "--------------------------------------------------------------------\n";

const char kStringIndexHead[] =
    "\n"
    "------------------------------------------------------------\n"
    "xxx: StringIndex: 000250\n"
    "Index  Idx0  Idx1  SAddr  Parent Bits\n"
    "------------------------------------------------------------\n";

const char kData1Head[] =
    "\n"
    "--- xxx --------------------------------------------------------------------------------------------\n"
    "Data1: 224 .. 245, 33=0x21\n"
    "----------------------------------------------------------------------------------------------------\n";

// Categories(1) gives a blank line followed by the head with "Total POIs: 1=1".
std::string Categories(int pois) {
  char head[sizeof kCategoriesHead + 32];
  std::snprintf(head, sizeof head, kCategoriesHead, pois, pois);
  return std::string("\n") + head;
}

// The %s line carries the category name and the sub-name joined by " / "; in the truncated test
// both are empty and it reads " / ".
const char kProgress[] =
    "FileVTPB...\n"
    "ReadCatTable()...\n"
    "ReadInfoTab()...\n"
    "ReadInfoTab()...\n"
    "ReadInfoTab()...\n"
    "ReadStrIdxTab()...\n"
    "PrintCatTable()...\n"
    "Processing: %s\n"
    "PrintInfoTab()...\n"
    "PrintInfoTab()...\n"
    "PrintInfoTab()...\n"
    "PrintStrTab()...\n"
    "PrintStrIdxTab()...\n"
    "PrintData1()...\n";

std::string Progress(const std::string& category) {
  char text[sizeof kProgress + 64];
  std::snprintf(text, sizeof text, kProgress, category.c_str());
  return text;
}

// The lines of text that are not warnings.
std::string WithoutWarnings(const std::string& text) {
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, 9, "WARNING: ") != 0) kept += text.substr(at, end - at);
    at = end;
  }
  return kept;
}

}  // namespace

TEST(FileVTPB, DumpsEverySectionInOrder) {
  TempDir dir;
  std::string path = WritePoi(dir, writer::BuildPoiFile(DumpFixture()));
  // No TAB or map file belongs to the POI file: files named only by the
  // extensions, in the working directory, are not theirs.
  writer::WriteFile(dir.File(".tab"), Bytes{'V', 'T', 'T', 'B'});
  writer::WriteFile(dir.File(".map"), Bytes{'V', 'T', 'M', 'P'});
  // The temporary directory is the working directory, so the two files above sit where files named
  // only by their extensions would be looked for.
  ToolRun r = RunNavdump({"-file", path, "dump"}, dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, TextModeBytes(Progress("Tankstelle / Aral")));
  EXPECT_EQ(r.out, TextModeBytes(kHeaderAndIndex + Categories(1) +
                       "Tankstelle / Aral\n" + kCategoryColumns +
                       "0001 0001 0000 0000 0000 0000 000001 000000 000000 000000 000006 000001 000004 000007 000001 "
                       "000008 \n" +
                       kRule98 +
                       "\n"
                       "    Table 1: 00000268: [000000..000006] (000006=6), 0x0001=1 Elems, Bits: 0x00=0\n" +
                       kTableOpener +
                       "        0102 0304 0506\n"
                       "        ---------------\n"
                       "   MIN: 0102 0304 0506 \n"
                       "   MAX: 0102 0304 0506 \n"
                       "\n"
                       "    Table 3: 0000026e: [000006..000007] (000001=1), 0x0000=0 Elems, Bits: 0x04=4\n" +
                       kTableOpener +
                       "        09 \n" + kRefRule +
                       "        000009 --> \n"
                       "        -----\n"
                       "   MIN: 000009 \n"
                       "   MAX: 000009 \n"
                       "\n"
                       "    Table 4: 0000026f: [000007..000008] (000001=1), 0x0000=0 Elems, Bits: 0x08=8\n" +
                       kTableOpener +
                       "        01 \n" + kRefRule +
                       "        000000  -(0x21=33)->  Ab -  -  - \n"
                       "        -----\n"
                       "   MIN: 000000 \n"
                       "   MAX: 000000 \n"
                       "\n"
                       "\n"
                       "\n" +
                       kMinMaxOpener +
                       "MINS: 000102 000304 000506 \n"
                       "MAXS: 000102 000304 000506 \n"
                       "\n" +
                       kInfoSections + kStringTableHead +
                       "0000  000248  0000    '<stx>Ab<soh>'  0x02\n"
                       "0001  00024d  0005    '<soh>'  0x01\n" +
                       kStringIndexHead +
                       "0000:  0001  0002  ffff   ffff  00    ''    ''\n"
                       "0001:  0000  0000  0000   0000  01    '<stx>Ab<soh>'    '0'\n"
                       "0002:  0000  0000  0005   0000  01    '<soh>'    '1'\n"
                       "0003:  0000  0000  ffff   0000  00    ''    '(null)'\n"
                       "\n" +
                       kData1Head +
                       "    000224 000000:  0e 07 0e 15 1c 23 2a 31 38 3f 46 4d 54 5b 62 69 70 77 7e 85 8c 93 9a a1 a8 "
                       "af b6 bd c4 cb d2 d9 \n"
                       "    000244 000020:  e0 \n"
                       "\n"));
}

TEST(FileVTPB, TruncatedFilePrintsZerosAndEmptyTextsWhereTheBytesAreMissing) {
  // The file ends 10 bytes into "Data1": the category entry, the String
  // Table, the tree and the rest of "Data1" are gone.
  TempDir dir;
  Bytes bytes = writer::BuildPoiFile(DumpFixture());
  // 0x224 is where Data1 starts, so the header and index tables are kept whole along with the
  // first 10 bytes of Data1.
  bytes.resize(0x224 + 10);
  std::string path = WritePoi(dir, bytes);
  ToolRun r = RunNavdump({"-file", path, "dump"});
  EXPECT_EQ(r.status, 0);
  // Warnings are taken out before the comparison, since they are interleaved with the progress
  // lines; one of them is then looked for on its own.
  EXPECT_EQ(WithoutWarnings(r.err), TextModeBytes(Progress(" / ")));
  // Address 270 is the Category Table, the first read past the cut.
  EXPECT_NE(r.err.find(TextModeBytes("WARNING: ReadCache(): read (addr=270) returned ERROR!\n")), std::string::npos);
  EXPECT_EQ(r.out, TextModeBytes(kHeaderAndIndex + Categories(0) +
                       " / \n" + kCategoryColumns +
                       "0000 0000 0000 0000 0000 0000 000000 000000 000000 000000 000000 000000 000000 000000 000000 "
                       "000000 \n" +
                       kRule98 +
                       "\n"
                       "    Table 1: 00000268: [000000..000000] (000000=0), 0x0000=0 Elems, Bits: 0x00=0\n" +
                       kTableOpener +
                       "        ---------------\n"
                       "   MIN: ffffffff ffffffff ffffffff \n"
                       "   MAX: 0000 0000 0000 \n"
                       "\n"
                       "    Table 3: 00000268: [000000..000000] (000000=0), 0x0000=0 Elems, Bits: 0x00=0\n" +
                       kTableOpener + kRefRule +
                       "        -----\n"
                       "   MIN: ffffffff \n"
                       "   MAX: 000000 \n"
                       "\n"
                       "    Table 4: 00000268: [000000..000008] (000008=8), 0x0004=4 Elems, Bits: 0x00=0\n" +
                       kTableOpener +
                       "        00 00 00 00 00 00 00 00 \n" + kRefRule +
                       "        -----\n"
                       "   MIN: ffffffff \n"
                       "   MAX: 000000 \n"
                       "\n"
                       "\n"
                       "\n" +
                       kMinMaxOpener +
                       "MINS: ffffffff ffffffff ffffffff \n"
                       "MAXS: 000000 000000 000000 \n"
                       "\n" +
                       kInfoSections + kStringTableHead +
                       "0000  000248  0000    ''  0x00\n"
                       "0001  000248  0000    ''  0x00\n" +
                       kStringIndexHead +
                       "0000:  0000  0000  ffff   ffff  00    ''    ''\n"
                       "\n"
                       "0001:  0000  0000  ffff   0000  00    ''    '(null)'\n"
                       "\n"
                       "0002:  0000  0000  ffff   0000  00    ''    '(null)'\n"
                       "\n"
                       "0003:  0000  0000  ffff   0000  00    ''    '(null)'\n"
                       "\n" +
                       kData1Head +
                       "    000224 000000:  0e 07 0e 15 1c 23 2a 31 38 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                       "00 00 00 00 00 00 00 \n"
                       "    000244 000020:  00 \n"
                       "\n"));
}

TEST(FileVTPB, WithoutThePoiFileOnlyTheFirstProgressLineIsPrinted) {
  // Zeroed arguments name no POI file, so only the first progress line is expected and nothing
  // reaches out.
  DumpArgs args{};
  FILE* out = TempStream();
  testing::internal::CaptureStderr();
  FileVTPB(&args, out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FileVTPB...\n");
  EXPECT_EQ(StreamText(out), "");
  std::fclose(out);
}

// A national file's rows are made on the look-ahead threads, a block at a
// time: the same rows as on the listing's thread alone, over more than one
// block and past the end of a file cut inside the table (zeros there).
TEST(PrintData1, RowsMadeOnThreadsAsOnOne) {
  // 300001 bytes make 9375 full rows of 32 and a last row holding only the byte at offset 300000.
  const uint32_t length = 300001;  // more than one block, a short last row
  const uint32_t cut = 200000;    // bytes of the table in the file
  writer::PoiFileDesc d;
  // Adding i/256 keeps the pattern from repeating every 256 bytes, so a row printed at the wrong
  // offset shows up.
  for (uint32_t i = 0; i < length; i++) d.data1.bytes.push_back(static_cast<uint8_t>(i * 7 + i / 256));
  TempDir dir;
  const std::string path = WritePoi(dir, writer::BuildPoiFile(d));
  // In a file with no other tables, Data1 starts at 0x1b8, so this keeps exactly cut bytes of it.
  std::filesystem::resize_file(path, 0x1b8 + cut);
  std::string rows;
  for (uint32_t at = 0; at < length; at += 32) {
    char head[32];
    // The first column is the file address 0x1b8 plus the offset, the second the offset within
    // Data1.
    std::snprintf(head, sizeof head, "    %06x %06x:  ", 0x1b8 + at, at);
    rows += head;
    for (uint32_t i = at; i < length && i < at + 32; i++) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "%02x ", i < cut ? d.data1.bytes[i] : 0);
      rows += byte;
    }
    rows += "\n";
  }
  // Zero workers makes every row on the listing's thread alone; three spreads the blocks over
  // look-ahead threads, and both must give the same text.
  for (int workers : {0, 3}) {
    SetLookAheadWorkers(workers);
    FILE* out = TempStream();
    VtpbHandle* h = VTPB_Open(path.c_str(), out);
    ASSERT_NE(h, nullptr);
    PrintData1(h);
    const std::string text = StreamText(out);
    // The comparison starts at the first row, past the heading.
    const size_t first = text.find("    0001b8 000000:");
    ASSERT_NE(first, std::string::npos) << workers;
    // EXPECT_TRUE on == keeps a failure from printing both texts, which run to about a megabyte.
    EXPECT_TRUE(text.substr(first) == rows + "\n") << workers;
    VTPB_Close(h);
    std::fclose(out);
  }
  // Passes -1 after the loop so the 3 set last does not stay in force for later tests.
  SetLookAheadWorkers(-1);
}

TEST(PrintData1, FullRowsOf32BytesAndARemainder) {
  // Lengths 0, 32 and 33: no rows, exactly one full row with no empty row after it, and a full row
  // plus a one-byte remainder.
  const struct {
    size_t length;
    std::string rows;
  } cases[] = {
      {0, ""},
      {32,
       "    0001b8 000000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d "
       "1e 1f \n"},
      {33,
       "    0001b8 000000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d "
       "1e 1f \n"
       "    0001d8 000020:  20 \n"},
  };
  for (const auto& c : cases) {
    writer::PoiFileDesc d;
    for (size_t i = 0; i < c.length; i++) d.data1.bytes.push_back(static_cast<uint8_t>(i));
    TempDir dir;
    FILE* out = TempStream();
    VtpbHandle* h = VTPB_Open(WritePoi(dir, writer::BuildPoiFile(d)).c_str(), out);
    ASSERT_NE(h, nullptr);
    PrintData1(h);
    const unsigned length = static_cast<unsigned>(c.length);
    char head[128];
    // The heading's end address is the start plus the length: 33 gives "1b8 .. 1d9, 33=0x21".
    std::snprintf(head, sizeof head, "Data1: 1b8 .. %x, %u=0x%x\n", 0x1b8 + length, length, length);
    EXPECT_EQ(StreamText(out),
              "\n--- xxx --------------------------------------------------------------------------------------------\n" +
                  std::string(head) +
                  "----------------------------------------------------------------------------------------------------\n" +
                  c.rows + "\n")
        << c.length;
    VTPB_Close(h);
    std::fclose(out);
  }
}
