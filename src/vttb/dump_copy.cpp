#include "vttb/dump_copy.h"

#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"
#include "platform/platform.h"

namespace {

// Tables of real files are a few MiB at most; a larger one (a hostile
// count) is read through the cache as everywhere else.
constexpr uint64_t kCopyLimit = 64u << 20;
// Zero bytes behind the bytes held, so that a word may be loaded at any
// byte held.
constexpr uint32_t kPad = 8;

uint64_t Mask(uint32_t width) { return (uint64_t{1} << width) - 1; }

}  // namespace

CopyArena::CopyArena(uint64_t fileSize) {
  // Blocks of one large page, or less for a small file, whose copies are
  // small too.
  constexpr uint64_t kLargest = 2u << 20;
  constexpr uint64_t kSmallest = 64u << 10;
  uint64_t block = (fileSize + kSmallest - 1) / kSmallest * kSmallest;
  block_ = static_cast<size_t>(block < kSmallest ? kSmallest : block > kLargest ? kLargest : block);
}

CopyArena::~CopyArena() {
  for (void* b : blocks_) PlatFreeLarge(b);
}

uint8_t* CopyArena::Take(size_t n) {
  n = (n + 15) / 16 * 16;
  // A piece of half a block or more gets a block of its own, which leaves
  // the rest of the current block for the small ones.
  if (n >= block_ / 2) {
    void* own = PlatAllocLarge(n);
    if (!own) return nullptr;
    blocks_.push_back(own);
    return static_cast<uint8_t*>(own);
  }
  if (n > left_) {
    void* block = PlatAllocLarge(block_);
    if (!block) return nullptr;
    blocks_.push_back(block);
    free_ = static_cast<uint8_t*>(block);
    left_ = block_;
  }
  uint8_t* piece = free_;
  free_ += n;
  left_ -= n;
  return piece;
}

TabCopy::TabCopy(VttbHandle* h, int t, CopyArena* arena)
    : h_(h),
      t_(t),
      elems_(VtxbTabElems(h->tabs, t)),
      bitsOrLen_(VtxbTabBitsOrLen(h->tabs, t)),
      width_(bitsOrLen_ > 32 ? 32 : bitsOrLen_),
      mask_(Mask(width_)) {
  // The extent: the bits of all elements, and a text area's length; no more
  // than the file holds from the table on, and nothing beyond 4 GiB, which
  // 32-bit offsets cannot reach.
  uint32_t addr = VtxbTabAddr(h->tabs, t);
  uint64_t extent = (static_cast<uint64_t>(elems_) * width_ + 7) / 8;
  if (bitsOrLen_ > 32 && bitsOrLen_ > extent) extent = bitsOrLen_;
  uint64_t inFile = h->fileSize > addr ? h->fileSize - addr : 0;
  if (extent > inFile) extent = inFile;
  if (addr + extent > 0x100000000ull) extent = 0x100000000ull - addr;
  if (extent == 0 || extent > kCopyLimit) return;
  // The extent is within the file: large-page memory where it is large.
  own_ = !arena;
  bytes_ = arena ? arena->Take(extent + kPad) : static_cast<uint8_t*>(PlatAllocLarge(extent + kPad));
  if (!bytes_) return;
  len_ = ReadAddrFully(h->fd, addr, bytes_, static_cast<uint32_t>(extent));
  std::memset(bytes_ + len_, 0, kPad);
  // Element i lies wholly in memory when its last bit, (i + 1) * width - 1,
  // lies in the len_ bytes. Those offsets stay far below 2^32 bits, where
  // the catalogue's 32-bit bit offsets would wrap.
  if (width_ == 0) return;
  uint64_t fit = static_cast<uint64_t>(len_) * 8 / width_;
  held_ = fit < elems_ ? static_cast<uint32_t>(fit) : elems_;
}

TabCopy::~TabCopy() {
  if (own_) PlatFreeLarge(bytes_);
}

const char* TabCopy::GetLine(uint32_t offset) {
  size_t n = 0;
  const char* text = GetText(offset, &n);
  if (!text) return nullptr;
  std::memcpy(line_, text, n);
  line_[n] = 0;
  return line_;
}

const char* TabCopy::FileText(uint32_t offset, size_t* len) {
  const char* text = VtxbTabGetLine(h_->fd, h_->tabs, t_, offset);
  *len = text ? std::strlen(text) : 0;
  return text;
}

FileWindow::FileWindow(VttbHandle* h) : h_(h) {
  buf_ = static_cast<uint8_t*>(std::malloc(kSize + kPad));
}

FileWindow::~FileWindow() { std::free(buf_); }

const uint8_t* FileWindow::Refill(uint32_t addr, uint32_t n) {
  if (!buf_ || addr >= h_->fileSize) return nullptr;
  uint64_t want = h_->fileSize - addr;
  if (want > kSize) want = kSize;
  // Offsets are 32 bits: what lies beyond 4 GiB is never held.
  if (addr + want > 0x100000000ull) want = 0x100000000ull - addr;
  if (n > want) return nullptr;
  len_ = ReadAddrFully(h_->fd, addr, buf_, static_cast<uint32_t>(want));
  first_ = addr;
  std::memset(buf_ + len_, 0, kPad);
  return n <= len_ ? buf_ : nullptr;
}

int FileWindow::GetU8(uint32_t addr, uint8_t* value) {
  const uint8_t* b = Bytes(addr, 1);
  if (!b) return GetU8Addr(h_->fd, addr, value);
  *value = b[0];
  return 1;
}

int FileWindow::GetLine(uint32_t addr, const char** text, size_t* len) {
  // A text whose NUL the window holds, after a refill from the text's start
  // if need be; any other is read from the file, which reports where the
  // file ends before the NUL.
  const uint8_t* from = Bytes(addr, 1);
  const void* nul = from ? std::memchr(from, 0, Behind(addr)) : nullptr;
  if (from && !nul && first_ != addr) {
    from = Refill(addr, 1);
    nul = from ? std::memchr(from, 0, len_) : nullptr;
  }
  if (nul) {
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - from);
    *text = reinterpret_cast<const char*>(from);
    *len = n < 255 ? n : 255;
    return static_cast<int>(n + 1);
  }
  int used = GetLineAddr(h_->fd, addr, text);
  *len = std::strlen(*text);
  return used;
}

TabWalk::TabWalk(VttbHandle* h, int t, const TabCopy* copy, FileWindow* window)
    : h_(h),
      t_(t),
      copy_(copy),
      window_(window),
      addr_(VtxbTabAddr(h->tabs, t)),
      elems_(VtxbTabElems(h->tabs, t)) {
  uint32_t b = VtxbTabBitsOrLen(h->tabs, t);
  width_ = b > 32 ? 32 : b;
  mask_ = Mask(width_);
  // Beyond element 2^32 / width - 1 the catalogue's 32-bit bit offsets wrap.
  fastEnd_ = 0;
  if (width_ > 0) {
    uint64_t noWrap = (uint64_t{1} << 32) / width_;
    fastEnd_ = elems_ < noWrap ? elems_ : noWrap;
  }
  if (copy_) spanLen_ = copy_->Held();
}

uint32_t TabWalk::Span(uint32_t i) {
  if (copy_) return i < copy_->Held() ? copy_->Held() - i : 0;
  spanLen_ = 0;
  if (i >= fastEnd_) return 0;
  uint64_t bit = static_cast<uint64_t>(i) * width_;
  uint64_t first = bit / 8;
  uint64_t last = (bit + width_ - 1) / 8;
  if (addr_ + last > 0xFFFFFFFFull) return 0;
  uint32_t at = static_cast<uint32_t>(addr_ + first);
  const uint8_t* b = window_->Bytes(at, static_cast<uint32_t>(last - first + 1));
  if (!b) return 0;
  anchor_ = b;
  anchorByte_ = first;
  // Elements whose last bit lies in the window's bytes.
  uint64_t end = (first + window_->Behind(at)) * 8 / width_;
  if (end > fastEnd_) end = fastEnd_;
  spanStart_ = i;
  spanLen_ = static_cast<uint32_t>(end - i);
  return spanLen_;
}

TabCopy& TabCopies::Of(int t) {
  // A number outside the index names a table without elements.
  std::unique_ptr<TabCopy>& copy = t >= 0 && t < kVttbTableCount ? copies_[t] : outside_;
  if (!copy) copy.reset(new TabCopy(h_, t, &arena_));
  return *copy;
}

const TabCopy* TabCopies::IfHeld(int t) const {
  return t >= 0 && t < kVttbTableCount ? copies_[t].get() : nullptr;
}
