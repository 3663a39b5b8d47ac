#include "vttb/dump_copy.h"

#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"

namespace {

// Tables of real files are a few MiB at most; a larger one (a hostile
// count) is read through the cache as everywhere else.
constexpr uint64_t kCopyLimit = 64u << 20;
// Real TAB files are some tens of MiB at most; of a larger file only this
// much is held, and what lies beyond is read through the cache.
constexpr uint64_t kImageLimit = 256u << 20;
// Zero bytes behind the bytes held, so that a word load at the last byte
// stays inside the allocation.
constexpr uint32_t kPad = 8;

// Reads up to len bytes at addr into buf; the bytes read.
uint32_t ReadFully(int fd, uint32_t addr, uint8_t* buf, uint32_t len) {
  uint32_t got = 0;
  while (got < len) {
    long n = ReadAddr(fd, addr + got, buf + got, len - got);
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  return got;
}

}  // namespace

TabImage::TabImage(VttbHandle* h) : h_(h) {
  uint64_t size = h->fileSize < kImageLimit ? h->fileSize : kImageLimit;
  if (size == 0) return;
  bytes_ = AllocEntries<uint8_t>(size + kPad, h->fileSize + kPad);
  if (!bytes_) return;
  size_ = ReadFully(h->fd, 0, bytes_, static_cast<uint32_t>(size));
  std::memset(bytes_ + size_, 0, kPad);
}

TabImage::~TabImage() { std::free(bytes_); }

int TabImage::GetU24(uint32_t addr, uint32_t* value) const {
  if (static_cast<uint64_t>(addr) + 3 > size_) return GetU24Addr(h_->fd, addr, value);
  const uint8_t* b = bytes_ + addr;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16;
  return 1;
}

int TabImage::GetU8(uint32_t addr, uint8_t* value) const {
  if (addr >= size_) return GetU8Addr(h_->fd, addr, value);
  *value = bytes_[addr];
  return 1;
}

int TabImage::GetLine(uint32_t addr, const char** text, size_t* len) const {
  // A text whose NUL lies in the image; any other is read from the file,
  // which reports where the file ends before the NUL.
  if (addr < size_) {
    const uint8_t* from = bytes_ + addr;
    const void* nul = std::memchr(from, 0, size_ - addr);
    if (nul) {
      size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - from);
      *text = reinterpret_cast<const char*>(from);
      *len = n < 255 ? n : 255;
      return static_cast<int>(n + 1);
    }
  }
  int used = GetLineAddr(h_->fd, addr, text);
  *len = std::strlen(*text);
  return used;
}

namespace {

// Bytes of table t that a copy needs: the bits of all elements, and a text
// area's length; no more than the file holds from the table on, and
// nothing beyond 4 GiB, which 32-bit offsets cannot reach.
uint64_t Extent(const VttbHandle* h, uint32_t addr, uint32_t elems, uint32_t bitsOrLen) {
  uint32_t w = bitsOrLen > 32 ? 32 : bitsOrLen;
  uint64_t extent = (static_cast<uint64_t>(elems) * w + 7) / 8;
  if (bitsOrLen > 32 && bitsOrLen > extent) extent = bitsOrLen;
  uint64_t inFile = h->fileSize > addr ? h->fileSize - addr : 0;
  if (extent > inFile) extent = inFile;
  if (addr + extent > 0x100000000ull) extent = 0x100000000ull - addr;
  return extent;
}

}  // namespace

TabCopy::TabCopy(VttbHandle* h, int t)
    : h_(h),
      t_(t),
      addr_(VtxbTabAddr(h->tabs, t)),
      elems_(VtxbTabElems(h->tabs, t)),
      bitsOrLen_(VtxbTabBitsOrLen(h->tabs, t)),
      width_(bitsOrLen_ > 32 ? 32 : bitsOrLen_),
      mask_((uint64_t{1} << width_) - 1) {
  uint64_t extent = Extent(h, addr_, elems_, bitsOrLen_);
  if (extent == 0 || extent > kCopyLimit) return;
  own_ = AllocEntries<uint8_t>(extent + kPad, h->fileSize + kPad);
  if (!own_) return;
  uint32_t got = ReadFully(h->fd, addr_, own_, static_cast<uint32_t>(extent));
  std::memset(own_ + got, 0, kPad);
  Hold(own_, got);
}

TabCopy::TabCopy(VttbHandle* h, int t, const TabImage& image)
    : h_(h),
      t_(t),
      addr_(VtxbTabAddr(h->tabs, t)),
      elems_(VtxbTabElems(h->tabs, t)),
      bitsOrLen_(VtxbTabBitsOrLen(h->tabs, t)),
      width_(bitsOrLen_ > 32 ? 32 : bitsOrLen_),
      mask_((uint64_t{1} << width_) - 1) {
  uint64_t extent = Extent(h, addr_, elems_, bitsOrLen_);
  if (addr_ >= image.Size()) return;
  uint64_t inImage = image.Size() - addr_;
  Hold(image.Bytes() + addr_, static_cast<uint32_t>(extent < inImage ? extent : inImage));
}

TabCopy::~TabCopy() { std::free(own_); }

void TabCopy::Hold(const uint8_t* bytes, uint32_t len) {
  bytes_ = bytes;
  len_ = len;
  // Element i lies wholly in memory when its last bit, (i + 1) * width - 1,
  // lies in the len bytes. Those offsets stay far below 2^32 bits, where
  // the catalogue's 32-bit bit offsets would wrap.
  if (width_ == 0) return;
  uint64_t fit = static_cast<uint64_t>(len) * 8 / width_;
  held_ = fit < elems_ ? static_cast<uint32_t>(fit) : elems_;
}

const char* TabCopy::GetLine(uint32_t offset) {
  size_t n = 0;
  const char* text = GetText(offset, &n);
  if (!text) return nullptr;
  std::memcpy(line_, text, n);
  line_[n] = 0;
  return line_;
}

const char* TabCopy::GetText(uint32_t offset, size_t* len) {
  // Only a text that ends inside the copy is answered here: one that runs
  // on, or lies beyond the copied bytes, is read from the file.
  if (bitsOrLen_ > 32 && offset < bitsOrLen_ && offset < len_) {
    const uint8_t* from = bytes_ + offset;
    const void* nul = std::memchr(from, 0, len_ - offset);
    if (nul) {
      size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - from);
      *len = n < 255 ? n : 255;
      return reinterpret_cast<const char*>(from);
    }
  }
  const char* text = VtxbTabGetLine(h_->fd, h_->tabs, t_, offset);
  *len = text ? std::strlen(text) : 0;
  return text;
}

TabCopy& TabCopies::Of(int t) {
  // A number outside the index names a table without elements.
  std::unique_ptr<TabCopy>& copy = t >= 0 && t < kVttbTableCount ? copies_[t] : outside_;
  if (!copy) copy.reset(new TabCopy(h_, t, image_));
  return *copy;
}
