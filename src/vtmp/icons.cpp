#include <cstdio>
#include <cstring>
#include <vector>

#include "access/reads.h"
#include "platform/platform.h"
#include "vtmp/dump.h"

void IconToFile(VtmpHandle* h, const char* fileName, uint32_t addr, uint32_t cols, uint32_t rows) {
  if (cols > kVtmpIconMaxCols || rows > kVtmpIconMaxRows) return;
  FILE* f = PlatOpenBinaryOut(fileName);
  if (!f) return;
  char head[40];
  int headLen = std::snprintf(head, sizeof head, "P6\n%d %d\n255\n", static_cast<int>(cols), static_cast<int>(rows));
  const uint32_t rowLen = 3 * cols;
  // The whole image is assembled first and written in one piece.
  std::vector<uint8_t> image(static_cast<size_t>(headLen) + static_cast<size_t>(rows) * rowLen, 0);
  std::memcpy(image.data(), head, static_cast<size_t>(headLen));
  uint8_t* row = image.data() + headLen;
  for (uint32_t r = 0; r < rows; r++, row += rowLen) {
    // Row r lies r rows behind the address handed over; a row that is not
    // in the file (or not in the 32-bit address range) is written as zeros.
    uint64_t at = static_cast<uint64_t>(addr) + static_cast<uint64_t>(r) * rowLen;
    if (rowLen > 0 && at + rowLen <= 0xFFFFFFFFull) {
      if (GetBytesAddr(h->fd, static_cast<uint32_t>(at), row, rowLen) != static_cast<long>(rowLen)) {
        std::memset(row, 0, rowLen);
      }
    }
  }
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
}

void VtmpWriteIconFiles(VtmpHandle* h) {
  const uint32_t base = h->header.scalesAddr;
  char name[32];
  for (int i = 1; i <= kVtmpScaleCount; i++) {
    const VtmpIcon& icon = h->mapIcon1[i - 1];
    std::snprintf(name, sizeof name, "MapIcon1_%02d.ppm", i);
    IconToFile(h, name, base + icon.dataOffset, icon.cols, icon.rows);
  }
  for (int j = 1; j <= kVtmpFixedIconCount; j++) {
    const VtmpIcon& icon = h->mapIcon2[j - 1];
    std::snprintf(name, sizeof name, "MapIcon2_%02d.ppm", j);
    std::fprintf(stderr, "%s: cols = %d, rows = %d\n", name, static_cast<int>(icon.cols), static_cast<int>(icon.rows));
    IconToFile(h, name, base + icon.dataOffset, icon.cols, icon.rows);
  }
}
