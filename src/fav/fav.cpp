#include "fav/fav.h"

#include <cstdint>

#include "access/dump_out.h"
#include "access/fixed.h"
#include "access/print.h"
#include "access/reads.h"

namespace {

// One of 32-bit fields Dat1..Dat6, as "    Dat%d:     0x%08x (%ld)"; a
// field that cannot be read prints 0.
void PrintDat(DumpOut& out, int fd, int n) {
  uint32_t v;
  GetU32(fd, &v);
  char head[] = "    Dat?:     0x";
  head[7] = static_cast<char>('0' + n);
  out.Put(head, sizeof head - 1);
  out.Hex(v, 8);
  out.Put(" (", 2);
  out.Dec(AsLong(v));
  out.Put(")\n", 2);
}

// A double that cannot be read repeats the previous one, across entries;
// the line is label, "%.6f" of it, a space and its letter.
void PrintCoord(DumpOut& out, int fd, double* previous, const char* label, char negative, char positive) {
  GetF8(fd, previous);
  double v = *previous;
  bool nonNegative = v >= 0.0;  // false for NaN as for values below 0.0
  out.Put(label);
  char* at = AppendFixed6(out.Reserve(kFixed6Max + 3), v);
  *at++ = ' ';
  *at++ = nonNegative ? positive : negative;
  *at++ = '\n';
  out.Commit(at);
}

}  // namespace

void FileFAV(const DumpArgs* args, FILE* out) {
  int fd = FileOpenRead(args->file);
  if (fd < 0) return;
  DumpOut o(out);
  double previous = 0.0;
  for (int entry = 1;; entry++) {
    const char* text = nullptr;
    if (GetLine16(fd, &text) == 0) break;
    if (!text[0]) o.Put("Empty Line...\n");
    o.Put("\nFAV ", 5);
    o.Dec(entry);
    o.Put(": ", 2);
    o.Put(text);
    o.Put("\n", 1);
    for (int k = 1; k <= 8; k++) {
      if (GetLine16(fd, &text) == 0) break;
      char head[] = "    Line ?:   ";
      head[9] = static_cast<char>('0' + k);
      o.Put(head, sizeof head - 1);
      o.Put(text);
      o.Put("\n", 1);
    }
    PrintDat(o, fd, 1);
    PrintDat(o, fd, 2);
    PrintCoord(o, fd, &previous, "    Breite 1: ", 'S', 'N');
    PrintCoord(o, fd, &previous, "    L\xE4nge  1: ", 'W', 'E');
    PrintCoord(o, fd, &previous, "    Breite 2: ", 'S', 'N');
    PrintCoord(o, fd, &previous, "    L\xE4nge  2: ", 'W', 'E');
    for (int n = 3; n <= 6; n++) PrintDat(o, fd, n);
  }
  o.Flush();
  FileClose(fd);
}
