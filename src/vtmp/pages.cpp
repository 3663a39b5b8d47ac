#include <cstdio>
#include <cstdlib>

#include "access/alloc.h"
#include "access/reads.h"
#include "vtmp/dump.h"

void VtmpPagesReadIndex(VtmpHandle* h) {
  std::free(h->pages);
  h->pages = nullptr;
  h->pageCount = 0;
  h->pagesFirst = h->header.pagesAddr + kVtmpBlockTitleSize;
  const uint32_t count = h->header.pagesElems;
  // No more entries than the whole file could hold.
  VtmpPage* pages = AllocEntries<VtmpPage>(count, h->fileSize / kVtmpPageEntrySize);
  if (!pages) return;
  h->pages = pages;
  h->pageCount = count;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t at = h->pagesFirst + kVtmpPageEntrySize * i;
    VtmpPage& p = pages[i];
    p.number = VtmpU32Addr(h, at);
    p.short1 = VtmpU16Addr(h, at + 4);
    p.short2 = VtmpU16Addr(h, at + 6);
    p.short3 = VtmpU16Addr(h, at + 8);
    p.short4 = VtmpU16Addr(h, at + 10);
    uint32_t* longs[] = {&p.long1, &p.long2, &p.long3, &p.long4,  &p.long5, &p.long6,
                         &p.long7, &p.long8, &p.long9, &p.long10, &p.long11};
    for (uint32_t k = 0; k < 11; k++) *longs[k] = VtmpU32Addr(h, at + 12 + 4 * k);
  }
}

void VtmpPagesPrint(const VtmpHandle* h) {
  FILE* out = h->out;
  const char* title = nullptr;
  GetLineAddr(h->fd, h->header.pagesAddr, &title);
  std::fprintf(out, "%s", kVtmpSectionOpener);
  std::fprintf(out, "%06x: %s\n", h->header.pagesAddr, title);
  std::fprintf(out, "%s", kVtmpSectionRule);
  for (uint32_t i = 0; i < h->pageCount; i++) {
    const VtmpPage& p = h->pages[i];
    // A blank flag has no effect on an unsigned conversion: "%4x" prints
    // what "% 4x" would, without the compiler's warning about the flag.
    std::fprintf(out, "%04x %4x %4x %4x %4x %6x %6x %06x %06x %06x %06x %06x %06x %6x %6x %6x\n", p.number,
                 p.short1, p.short2, p.short3, p.short4, p.long1, p.long2, p.long3, p.long4, p.long5, p.long6,
                 p.long7, p.long8, p.long9, p.long10, p.long11);
  }
}
