#include "vttb/dump_copy.h"

#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"

namespace {

// Tables of real files are a few MiB at most; a larger one (a hostile
// count) is read through the cache as everywhere else.
constexpr uint64_t kCopyLimit = 64u << 20;

}  // namespace

TabCopy::TabCopy(VttbHandle* h, int t)
    : h_(h),
      t_(t),
      addr_(VtxbTabAddr(h->tabs, t)),
      elems_(VtxbTabElems(h->tabs, t)),
      bitsOrLen_(VtxbTabBitsOrLen(h->tabs, t)) {
  // The extent: the bits of all elements, and a text area's length.
  uint32_t w = bitsOrLen_ > 32 ? 32 : bitsOrLen_;
  uint64_t extent = (static_cast<uint64_t>(elems_) * w + 7) / 8;
  if (bitsOrLen_ > 32 && bitsOrLen_ > extent) extent = bitsOrLen_;
  uint64_t inFile = h->fileSize > addr_ ? h->fileSize - addr_ : 0;
  if (extent > inFile) extent = inFile;
  // Offsets are 32 bits: what lies beyond 4 GiB is not the table's.
  if (addr_ + extent > 0x100000000ull) extent = 0x100000000ull - addr_;
  if (extent == 0 || extent > kCopyLimit) return;
  bytes_ = AllocEntries<uint8_t>(extent, h->fileSize);
  if (!bytes_) return;
  uint32_t got = 0;
  while (got < extent) {
    long n = ReadAddr(h->fd, addr_ + got, bytes_ + got, static_cast<uint32_t>(extent - got));
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  len_ = got;
}

TabCopy::~TabCopy() { std::free(bytes_); }

int TabCopy::GetVal(uint32_t i, uint32_t* value) {
  uint32_t w = bitsOrLen_ > 32 ? 32 : bitsOrLen_;
  // The same bit offset as the catalogue read, 32-bit arithmetic included.
  uint32_t bit = i * w;
  uint64_t lastBit = static_cast<uint64_t>(bit) + w - 1;
  if (!value || i >= elems_ || w == 0 || lastBit > 0xFFFFFFFFu || lastBit / 8 >= len_) {
    return VtxbTabGetVal(h_->fd, h_->tabs, t_, i, value);
  }
  uint32_t v = 0;
  for (uint32_t k = 0; k < w;) {
    uint32_t at = bit + k;
    uint32_t shift = at % 8;
    uint32_t take = 8 - shift;
    if (take > w - k) take = w - k;
    uint32_t bits = (static_cast<uint32_t>(bytes_[at / 8]) >> shift) & ((1u << take) - 1u);
    v |= bits << k;
    k += take;
  }
  *value = v;
  return 1;
}

const char* TabCopy::GetLine(uint32_t offset) {
  // Only a text that ends inside the copy is answered here: one that runs
  // on, or lies beyond the copied bytes, is read from the file.
  if (bitsOrLen_ > 32 && offset < bitsOrLen_ && offset < len_) {
    const uint8_t* from = bytes_ + offset;
    const void* nul = std::memchr(from, 0, len_ - offset);
    if (nul) {
      size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - from);
      if (n > 255) n = 255;
      std::memcpy(line_, from, n);
      line_[n] = 0;
      return line_;
    }
  }
  return VtxbTabGetLine(h_->fd, h_->tabs, t_, offset);
}
