#include "fav/fav.h"

#include <cstdint>

#include "access/print.h"
#include "access/reads.h"

namespace {

// One of 32-bit fields Dat1..Dat6; a field that cannot be read prints 0.
void PrintDat(FILE* out, int fd, int n) {
  uint32_t v;
  GetU32(fd, &v);
  std::fprintf(out, "    Dat%d:     0x%08x (%ld)\n", n, v, AsLong(v));
}

// A double that cannot be read repeats the previous one, across entries.
void PrintCoord(FILE* out, int fd, double* previous, const char* label, const char* negative,
                const char* positive) {
  GetF8(fd, previous);
  double v = *previous;
  bool nonNegative = v >= 0.0;  // false for NaN as for values below 0.0
  std::fprintf(out, label, AsDouble(v), nonNegative ? positive : negative);
}

}  // namespace

void FileFAV(const DumpArgs* args, FILE* out) {
  int fd = FileOpenRead(args->file);
  if (fd < 0) return;
  double previous = 0.0;
  for (int entry = 1;; entry++) {
    const char* text = nullptr;
    if (GetLine16(fd, &text) == 0) break;
    if (!text[0]) std::fprintf(out, "Empty Line...\n");
    std::fprintf(out, "\n");
    std::fprintf(out, "FAV %d: %s\n", entry, text);
    for (int k = 1; k <= 8; k++) {
      if (GetLine16(fd, &text) == 0) break;
      std::fprintf(out, "    Line %d:   %s\n", k, text);
    }
    PrintDat(out, fd, 1);
    PrintDat(out, fd, 2);
    PrintCoord(out, fd, &previous, "    Breite 1: %.6f %s\n", "S", "N");
    PrintCoord(out, fd, &previous, "    L\xE4nge  1: %.6f %s\n", "W", "E");
    PrintCoord(out, fd, &previous, "    Breite 2: %.6f %s\n", "S", "N");
    PrintCoord(out, fd, &previous, "    L\xE4nge  2: %.6f %s\n", "W", "E");
    for (int n = 3; n <= 6; n++) PrintDat(out, fd, n);
  }
  FileClose(fd);
}
