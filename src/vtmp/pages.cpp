#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/dump_out.h"
#include "access/hex.h"
#include "access/reads.h"
#include "vtmp/dump.h"

namespace {

// Entries read from the file in one piece: as many as one cache window holds.
constexpr uint32_t kPagesPerRead = kCacheWindow / kVtmpPageEntrySize;

uint32_t* PageLongs(VtmpPage& p, uint32_t k) {
  uint32_t* longs[] = {&p.long1, &p.long2, &p.long3, &p.long4,  &p.long5, &p.long6,
                       &p.long7, &p.long8, &p.long9, &p.long10, &p.long11};
  return longs[k];
}

uint32_t LittleEndian32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

uint16_t LittleEndian16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

VtmpPage PageFromBytes(const uint8_t* b) {
  VtmpPage p;
  p.number = LittleEndian32(b);
  p.short1 = LittleEndian16(b + 4);
  p.short2 = LittleEndian16(b + 6);
  p.short3 = LittleEndian16(b + 8);
  p.short4 = LittleEndian16(b + 10);
  for (uint32_t k = 0; k < 11; k++) *PageLongs(p, k) = LittleEndian32(b + 12 + 4 * k);
  return p;
}

// When every entry lies wholly inside the file (and below the end of the
// 32-bit offsets), no read of them can warn or come up short: they are then
// read while they are printed, a window at a time, instead of being kept
// (3.4 MB for a national map). Any other block is read field by field
// beforehand, so that its warnings come as they always have.
bool EntriesInsideFile(const VtmpHandle* h, uint32_t count) {
  const uint64_t end = static_cast<uint64_t>(h->pagesFirst) + static_cast<uint64_t>(count) * kVtmpPageEntrySize;
  return end <= h->fileSize && end <= 0x100000000ull;
}

// "%04x %4x %4x %4x %4x %6x %6x %06x %06x %06x %06x %06x %06x %6x %6x %6x\n"
void PrintPage(DumpOut& o, const VtmpPage& p) {
  // 16 fields of at most 8 digits, their blanks and the newline.
  char* s = o.Reserve(160);
  s = AppendHexPadded(s, p.number, 4, '0');
  const uint16_t shorts[] = {p.short1, p.short2, p.short3, p.short4};
  for (uint16_t v : shorts) {
    *s++ = ' ';
    s = AppendHexPadded(s, v, 4, ' ');
  }
  const uint32_t longs[] = {p.long1, p.long2,  p.long3, p.long4,  p.long5, p.long6,
                            p.long7, p.long8,  p.long9, p.long10, p.long11};
  for (uint32_t k = 0; k < 11; k++) {
    *s++ = ' ';
    s = AppendHexPadded(s, longs[k], 6, k >= 2 && k < 8 ? '0' : ' ');
  }
  *s++ = '\n';
  o.Commit(s);
}

}  // namespace

void VtmpPagesReadIndex(VtmpHandle* h) {
  std::free(h->pages);
  h->pages = nullptr;
  h->pageCount = 0;
  h->pagesFirst = h->header.pagesAddr + kVtmpBlockTitleSize;
  const uint32_t count = h->header.pagesElems;
  if (count > 0 && EntriesInsideFile(h, count)) {
    h->pageCount = count;  // no entries kept: VtmpPagesPrint reads them
    return;
  }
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
    for (uint32_t k = 0; k < 11; k++) *PageLongs(p, k) = VtmpU32Addr(h, at + 12 + 4 * k);
  }
}

void VtmpPagesPrint(const VtmpHandle* h) {
  FILE* out = h->out;
  const char* title = nullptr;
  GetLineAddr(h->fd, h->header.pagesAddr, &title);
  std::fprintf(out, "%s", kVtmpSectionOpener);
  std::fprintf(out, "%06x: %s\n", h->header.pagesAddr, title);
  std::fprintf(out, "%s", kVtmpSectionRule);
  // The listing reaches the stream in whole buffers; nothing else is
  // printed on it until the buffer is gone.
  std::fflush(out);
  DumpOut o(out);
  if (h->pages) {
    for (uint32_t i = 0; i < h->pageCount; i++) PrintPage(o, h->pages[i]);
    return;
  }
  uint8_t bytes[kPagesPerRead * kVtmpPageEntrySize];
  for (uint32_t i = 0; i < h->pageCount;) {
    const uint32_t n = h->pageCount - i < kPagesPerRead ? h->pageCount - i : kPagesPerRead;
    const uint32_t len = n * kVtmpPageEntrySize;
    // Only a failing device could make this read fail: its entries print as zeros.
    if (GetBytesAddr(h->fd, h->pagesFirst + kVtmpPageEntrySize * i, bytes, len) != static_cast<long>(len)) {
      std::memset(bytes, 0, len);
    }
    for (uint32_t k = 0; k < n; k++, i++) PrintPage(o, PageFromBytes(bytes + kVtmpPageEntrySize * k));
  }
}
