/*
 * Prints the scales block and fills both icon tables. After the block's title line, each of the
 * kVtmpScaleCount records is printed as its five 32-bit values, followed by the first four 32-bit
 * values of its pixel data. The fixed icons are then read from their own addresses. Their offsets
 * are stored relative to scalesAddr, just like those of the scale icons.
 */
#include <cstdio>

#include "access/reads.h"
#include "vtmp/dump.h"
#include "vtmp/vtmp.h"

int VtmpReadScales(VtmpHandle* h) {
  FILE* out = h->out;
  const uint32_t base = h->header.scalesAddr;
  const char* title = nullptr;
  GetLineAddr(h->fd, base, &title);
  std::fprintf(out, "\n");
  std::fprintf(out, "%s", kVtmpSectionOpener);
  std::fprintf(out, "%08x: %s\n", base, title);
  std::fprintf(out, "%s", kVtmpSectionRule);

  for (uint32_t i = 0; i < kVtmpScaleCount; i++) {
    // Records follow the 0x20-byte title, 20 bytes each: record 1 starts at base + 0x34.
    const uint32_t at = base + kVtmpBlockTitleSize + kVtmpScaleRecordSize * i;
    VtmpIcon& icon = h->mapIcon1[i];
    icon.value1 = VtmpU32Addr(h, at);
    icon.value2 = VtmpU32Addr(h, at + 4);
    icon.value3 = VtmpU32Addr(h, at + 8);
    icon.rows = VtmpU32Addr(h, at + 12);
    icon.dataOffset = VtmpU32Addr(h, at + 16);
    // Scale icons have no width in the file; 8 columns are always assumed.
    icon.cols = 8;
    std::fprintf(out, "%08x %08x %08x %08x %08x --> ", icon.value1, icon.value2, icon.value3, icon.rows,
                 icon.dataOffset);
    const uint32_t data = base + icon.dataOffset;
    uint32_t first = VtmpU32Addr(h, data);
    uint32_t second = VtmpU32Addr(h, data + 4);
    uint32_t third = VtmpU32Addr(h, data + 8);
    uint32_t fourth = VtmpU32Addr(h, data + 12);
    std::fprintf(out, "%08x %08x %08x %08x\n", first, second, third, fourth);
  }

  for (int j = 0; j < kVtmpFixedIconCount; j++) {
    const uint32_t at = kVtmpFixedIconAddr[j];
    VtmpIcon& icon = h->mapIcon2[j];
    icon.value1 = icon.value2 = icon.value3 = 0;
    // rows comes first and cols second, with the pixels 8 bytes on. For example, with base 0x200
    // and at 0x100 the offset wraps to 0xFFFFFF08, and base plus that offset gives back 0x108.
    icon.rows = VtmpU32Addr(h, at);
    icon.cols = VtmpU32Addr(h, at + 4);
    icon.dataOffset = at + 8 - base;  // wraps when the icon lies before the scales block
  }
  return 1;
}
