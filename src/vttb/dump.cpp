/*
 * Writes a readable dump of the address (TAB) file to the handle's stream: the header, the master
 * index, and then the tables in order of their numbers. gTabDesc is indexed by table number. It
 * gives the description shown both in each index row and in each table's heading. FileVTTB opens
 * the file and runs the printers, with one TabCopies object shared by all the table printers, and
 * then closes the handle. VttbPrintHeader, VttbPrintIndex and VttbPrintTabHeader print nothing
 * when the handle or its stream is null.
 */
#include "vttb/dump.h"

#include <string>

#include "access/print.h"
#include "access/dump_out.h"
#include "vttb/dump_copy.h"

// There is one entry per table, kVttbTableCount in all. The flag comes first: 1 means a blank line
// follows that table's row in the index. After it comes the description text.
const VtxbTabDesc gTabDesc[kVttbTableCount] = {
    {1, "String Table (Streets, PLZ, Cities)"},
    {1, ""},
    {0, ""},
    {1, ""},
    {0, "City --> City Name (Table 00)"},
    {0, "City: "},
    {0, "City: Index --> Table 01"},
    {0, "City --> Number of Streets"},
    {0, "City --> Street Start Idx (Table 37)"},
    {0, "City: "},
    {1, "City --> City (Table 04-09)"},  // 10
    {1, ""},
    {0, "PLZ --> PLZ Name (Table 00)"},
    {0, "PLZ: "},
    {0, "PLZ: Index --> Table 02"},
    {0, "PLZ --> Number of Streets"},
    {0, "PLZ --> Street Start Idx (Table 38)"},
    {0, "PLZ: "},
    {1, "PLZ: "},
    {1, ""},
    {0, "Index --> City Detailed (Tables 04-10)"},  // 20
    {1, "Index --> City Brief (Tables 04-10)"},
    {0, "Index --> PLZ Detailed (Tables 12-18)"},
    {1, "Index --> PLZ Brief (Tables 12-18)"},
    {0, "Street --> Street Names (Table 00)"},
    {0, "Street --> Type Of Street (Table 34)"},
    {0, "Street --> City and PLZ (Tables 20-23)"},
    {0, "Street --> Street Data"},
    {1, ""},
    {0, "Street 1 of 2 --> Street (Table 24-28)"},
    {1, "Street 2 of 2 --> Street (Table 24-28)"},  // 30
    {0, "Street 1 of 3 --> Street (Table 24-28)"},
    {0, "Street 2 of 3 --> Street (Table 24-28)"},
    {1, "Street 3 of 3 --> Street (Table 24-28)"},
    {0, "Type Of Street"},
    {0, ""},
    {1, ""},
    {0, "City --> Streets (Table 00)"},
    {1, "PLZ --> Streets (Table 00)"},
    {0, "POI --> Street1 (T 24-28) or Street1/2 (T 29-30) or Street1/2/3 (T 31-33)"},
    {1, "POI moreData --> yes/no"},  // 40
    {0, ""},
    {0, ""},
    {1, ""},
    {0, ""},
    {1, ""},
    {0, ""},
    {0, ""},
    {0, ""},
    {1, ""},
    {0, "Street Data"},  // 50
};

void FileVTTB(const DumpArgs* args, FILE* out) {
  // An empty path means discovery found no TAB file: opening it would look
  // for a file named ".tab" in the working directory instead.
  if (!args || !args->tab[0]) return;
  VttbHandle* h = VTTB_Open(args->tab, out);
  if (!h) return;
  VttbPrintHeader(h);
  VttbPrintIndex(h);

  {
    // The braces end c's lifetime before VTTB_Close releases the handle that c was built from.
    TabCopies c(h);
    VttbPrintTab00(h, 0, c);
    for (int t = 1; t <= 3; t++) VttbPrintTab(h, t, c);
    VttbPrintBitNames(h, kVttbCityName, c);
    for (int t = 5; t <= 9; t++) VttbPrintTab(h, t, c);
    VttbPrintTab10(h, kVttbCityCity, c);
    VttbPrintTab(h, kVttbCityValues32, c);
    VttbPrintBitNames(h, kVttbPlzName, c);
    for (int t = 13; t <= 19; t++) VttbPrintTab(h, t, c);
    VttbPrintTab20(h, kVttbCityDetail, kVttbCityName, c);
    VttbPrintTab20(h, kVttbCityBrief, kVttbCityName, c);
    VttbPrintTab20(h, kVttbPlzDetail, kVttbPlzName, c);
    VttbPrintTab20(h, kVttbPlzBrief, kVttbPlzName, c);
    VttbPrintTab24(h, kVttbStreetName, c);
    VttbPrintTab25(h, kVttbStreetType, c);
    VttbPrintTab26(h, kVttbStreetCityPlz, c);
    VttbPrintTab27(h, kVttbStreetRecord, c);
    for (int t = 28; t <= 33; t++) VttbPrintTab(h, t, c);
    // The type-text table is the only table printer here that is called without the shared copies
    // object.
    VttbPrintTab34(h, kVttbTypeText);
    VttbPrintTab20(h, kVttbCityStreets, kVttbStreetName, c);
    VttbPrintTab20(h, kVttbPlzStreets, kVttbStreetName, c);
    VttbPrintTab39(h, kVttbPoiStreetCode, c);
    for (int t = 40; t <= 49; t++) VttbPrintTab(h, t, c);
  }
  // Tables 35 and 36 are never read; the street data area (50) is shown
  // record by record with table 27.

  VTTB_Close(h);
}

void VttbPrintHeader(VttbHandle* h) {
  if (!h || !h->out) return;
  VtxbPrintHeader(h->out, h->header);
}

void VttbPrintIndex(VttbHandle* h) {
  if (!h || !h->out) return;
  FILE* out = h->out;
  std::fputs("\n", out);
  // This gives the index the same opening line and 99-column rule that VttbPrintTabHeader puts
  // above each table.
  std::fputs(Opening("--- xxx ", 99).c_str(), out);
  std::fputs("00000100: VTTB Master Index\n", out);
  std::fputs("Idx  Address   Elements  BitsOrLen\n", out);
  std::fputs(Rule(99).c_str(), out);
  for (int n = 0; n < kVttbTableCount; n++) {
    char range[32];
    // The range takes at most 20 characters, for example "[10000000..ffffffff]", so 32 bytes hold
    // it with its NUL.
    std::snprintf(range, sizeof range, "[%x..%x]", VtxbTabMin(h->tabs, n), VtxbTabMax(h->tabs, n));
    // The blank flag of the row format is meaningless for unsigned
    // conversions: "%8x" prints the same bytes.
    std::fprintf(out, "%02d:  %08x  %8x  %8x    // %-18.18s %s\n", n, VtxbTabAddr(h->tabs, n),
                 VtxbTabElems(h->tabs, n), VtxbTabBitsOrLen(h->tabs, n), range, gTabDesc[n].text);
    // The flags group the rows: for example, a blank line follows tables 0, 1 and 3.
    if (gTabDesc[n].blankLineAfter) std::fputs("\n", out);
  }
}

void VttbPrintTabHeader(VttbHandle* h, int t) {
  // Any t outside 0 to kVttbTableCount - 1 prints nothing, because t indexes gTabDesc and the
  // table list.
  if (!h || !h->out || t < 0 || t >= kVttbTableCount) return;
  FILE* out = h->out;
  uint32_t elems = VtxbTabElems(h->tabs, t);
  uint32_t bits = VtxbTabBitsOrLen(h->tabs, t);
  std::fputs("\n", out);
  std::fputs(Opening("--- xxx ", 99).c_str(), out);
  // Counts are shown in hex and again as int, so 0x80000000 elements also read as -2147483648.
  std::fprintf(out, "Table %d: %08x: %s, %x=%d Elems, %x=%d Bits, Vals=[%x..%x]\n", t, VtxbTabAddr(h->tabs, t),
               gTabDesc[t].text, elems, static_cast<int>(elems), bits, static_cast<int>(bits),
               VtxbTabMin(h->tabs, t), VtxbTabMax(h->tabs, t));
  std::fputs(Rule(99).c_str(), out);
}
