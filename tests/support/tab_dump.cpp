/*
 * Rebuilds from a TAB file's own bytes the header and index text that navdump's dump prints, so a
 * test compares the report with text derived from the same file. TabDescriptorOf finds index
 * entries, Fmt and Hyphens lay lines out in the report's formats, and kTabDescription gives each
 * table's title. RunTabDump runs the real dump in a directory of its own and collects the side
 * files it may leave there.
 */
#include "support/tab_dump.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

// Formats into a 512-byte buffer first; a longer result is formatted a second time into a buffer
// of exactly n + 1 bytes, and a vsnprintf error leaves the string empty.
std::string Fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf consumes args, so the second pass needs a copy taken before it.
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string s;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    s.assign(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, again);
    s.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return s;
}

namespace {

// Little-endian; a read that would pass the end gives 0 instead of a partial value.
uint32_t U32At(const writer::Bytes& f, size_t at) {
  if (at + 4 > f.size()) return 0;
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

uint16_t U16At(const writer::Bytes& f, size_t at) {
  if (at + 2 > f.size()) return 0;
  return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

}  // namespace

// Entries are 12 bytes from 256, but 11 and 19 are 8, so each later entry sits 4 bytes earlier per
// short one: n=12 is at 252+144=396, just after 11 at 388, and n=20 at 248+240=488.
TabDescriptor TabDescriptorOf(const writer::Bytes& f, int n) {
  // Descriptors 11 and 19 have no bits-or-length: 8 bytes, 32-bit values.
  size_t at = n <= 11 ? 256 + 12 * n : n <= 19 ? 252 + 12 * n : 248 + 12 * n;
  TabDescriptor d;
  d.addr = U32At(f, at);
  d.elems = U32At(f, at + 4);
  if (n == 11 || n == 19) {
    // With no stored width, a table with elements reports 32 bits and an empty one 0.
    d.bitsOrLen = d.elems ? 32 : 0;
  } else {
    d.bitsOrLen = U32At(f, at + 8);
  }
  return d;
}

// Indexed by table number 0 to 50; an empty string marks a table the dump gives no description.
const char* const kTabDescription[51] = {
    "String Table (Streets, PLZ, Cities)",
    "",
    "",
    "",
    "City --> City Name (Table 00)",
    "City: ",
    "City: Index --> Table 01",
    "City --> Number of Streets",
    "City --> Street Start Idx (Table 37)",
    "City: ",
    "City --> City (Table 04-09)",
    "",
    "PLZ --> PLZ Name (Table 00)",
    "PLZ: ",
    "PLZ: Index --> Table 02",
    "PLZ --> Number of Streets",
    "PLZ --> Street Start Idx (Table 38)",
    "PLZ: ",
    "PLZ: ",
    "",
    "Index --> City Detailed (Tables 04-10)",
    "Index --> City Brief (Tables 04-10)",
    "Index --> PLZ Detailed (Tables 12-18)",
    "Index --> PLZ Brief (Tables 12-18)",
    "Street --> Street Names (Table 00)",
    "Street --> Type Of Street (Table 34)",
    "Street --> City and PLZ (Tables 20-23)",
    "Street --> Street Data",
    "",
    "Street 1 of 2 --> Street (Table 24-28)",
    "Street 2 of 2 --> Street (Table 24-28)",
    "Street 1 of 3 --> Street (Table 24-28)",
    "Street 2 of 3 --> Street (Table 24-28)",
    "Street 3 of 3 --> Street (Table 24-28)",
    "Type Of Street",
    "",
    "",
    "City --> Streets (Table 00)",
    "PLZ --> Streets (Table 00)",
    "POI --> Street1 (T 24-28) or Street1/2 (T 29-30) or Street1/2/3 (T 31-33)",
    "POI moreData --> yes/no",
    "", "", "", "", "", "", "", "", "",
    "Street Data",
};

std::string Hyphens(int n) { return std::string(static_cast<size_t>(n), '-'); }

std::string TabSectionHead(const writer::Bytes& file, int t) {
  TabDescriptor d = TabDescriptorOf(file, t);
  // Elements and bits are printed in hex and again in decimal; the value range always reads
  // [0..0].
  return "\n--- xxx " + Hyphens(91) + "\n" +
         Fmt("Table %d: %08x: %s, %x=%d Elems, %x=%d Bits, Vals=[%x..%x]\n", t, d.addr, kTabDescription[t], d.elems,
             static_cast<int>(d.elems), d.bitsOrLen, static_cast<int>(d.bitsOrLen), 0u, 0u) +
         Hyphens(99) + "\n";
}

std::string TabHeaderAndIndex(const writer::Bytes& f) {
  std::string magic;
  for (size_t i = 0; i < 4 && i < f.size() && f[i]; i++) magic += static_cast<char>(f[i]);
  std::string subName;
  // Runs from byte 8 to the first zero byte or the end of the file.
  for (size_t i = 8; i < f.size() && f[i]; i++) subName += static_cast<char>(f[i]);
  std::string s = "-- xxx " + Hyphens(65) + "\nHeader:       \n" + Hyphens(72) + "\n";
  s += "Magic:        '" + magic + "'\n";
  s += Fmt("Version:      %04x\nSubVersion:   %04x\n", U16At(f, 4), U16At(f, 6));
  s += "SubName:      '" + subName + "'\n";
  s += Fmt("Int1:         %04x\nInt2:         %04x\nInt3:         %04x\n", U16At(f, 136), U16At(f, 138),
           U16At(f, 140));
  const char* labels[3] = {"File Len:     ", "POI Data Len: ", "Data1 Addr:   "};
  for (int k = 0; k < 3; k++) {
    uint32_t v = U32At(f, 148 + 4 * k);
    // Hex, then signed decimal, so 0xffffffff shows as -1.
    s += Fmt("%s%08x, %ld\n", labels[k], v, static_cast<long>(static_cast<int32_t>(v)));
  }
  s += "\n\n--- xxx " + Hyphens(91) + "\n00000100: VTTB Master Index\nIdx  Address   Elements  BitsOrLen\n" +
       Hyphens(99) + "\n";
  // Table numbers after whose line the report leaves an empty line.
  const int blankAfter[] = {0, 1, 3, 10, 11, 18, 19, 21, 23, 28, 30, 33, 36, 38, 40, 43, 45, 49};
  for (int n = 0; n < 51; n++) {
    TabDescriptor d = TabDescriptorOf(f, n);
    s += Fmt("%02d:  %08x  %8x  %8x    // %-18.18s %s\n", n, d.addr, d.elems, d.bitsOrLen, "[0..0]",
             kTabDescription[n]);
    for (int b : blankAfter) {
      if (b == n) s += "\n";
    }
  }
  return s;
}

TabDumpRun RunTabDump(const TempDir& dir, const writer::Bytes& file) {
  TabDumpRun r;
  std::string path = dir.File("WCE_A.TAB");
  writer::WriteFile(path, file);
  // dir is the working directory, so the side files land where the loop below looks.
  r.run = RunNavdump({"-file", path, "dump"}, dir.Path());
  const char* names[3] = {"tabStreet1.txt", "tabStreet2.txt", "tabStreet3.txt"};
  for (int k = 0; k < 3; k++) {
    std::string p = dir.File(names[k]);
    r.side[k] = FileExists(p) ? ReadFileBytes(p) : "<none>";
  }
  return r;
}
