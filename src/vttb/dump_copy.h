// The TAB file in memory while the dump reads it. The reference tables are
// printed in their own order, which jumps across the tables they lead to
// (streets of a city, names of streets): those are copied whole. The tables
// that are only walked from the first element to the last are read a window
// at a time into a buffer that is reused, since every fresh page of memory
// has its cost. Either way each read is answered exactly as the catalogue
// reads answer it, and every read that memory cannot answer (beyond the end
// of the file or of the copied bytes, the text pool's limit, a bit offset
// that wraps) is handed to them, so the dump prints the same bytes and the
// same warnings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "access/reads.h"
#include "vttb/vttb.h"

// The width-bit value at bit shift (0 to 7) of the bytes at b, which has 8
// readable bytes: one word loaded at once, little-endian in any host order.
inline uint32_t PackedValue(const uint8_t* b, uint32_t shift, uint64_t mask) {
  uint64_t word = static_cast<uint64_t>(b[0]) | static_cast<uint64_t>(b[1]) << 8 |
                  static_cast<uint64_t>(b[2]) << 16 | static_cast<uint64_t>(b[3]) << 24 |
                  static_cast<uint64_t>(b[4]) << 32 | static_cast<uint64_t>(b[5]) << 40 |
                  static_cast<uint64_t>(b[6]) << 48 | static_cast<uint64_t>(b[7]) << 56;
  return static_cast<uint32_t>((word >> shift) & mask);
}

// Memory for the copies of one dump, taken in pieces from a few large
// blocks: the small tables together take a page or two of the large kind
// instead of hundreds of small pages, each a page fault to fill and an
// address translation to read. Everything is released with the arena.
class CopyArena {
 public:
  explicit CopyArena(uint64_t fileSize);
  ~CopyArena();
  CopyArena(const CopyArena&) = delete;
  CopyArena& operator=(const CopyArena&) = delete;
  // n bytes that stay until the arena goes; null on failure.
  uint8_t* Take(size_t n);

 private:
  size_t block_;  // the size of a block
  std::vector<void*> blocks_;
  uint8_t* free_ = nullptr;  // the rest of the last block
  size_t left_ = 0;
};

// A table copied whole, for lookups at random.
class TabCopy {
 public:
  // Copies the bytes of table t that lie inside the file; a table larger
  // than the copy limit, or one that cannot be copied, stays on the file.
  // The copy lives in memory of its own, or in arena's when one is given.
  TabCopy(VttbHandle* handle, int t, CopyArena* arena = nullptr);
  ~TabCopy();
  TabCopy(const TabCopy&) = delete;
  TabCopy& operator=(const TabCopy&) = delete;

  // Elements 0 to Held() - 1 lie wholly in memory; At answers them.
  uint32_t Held() const { return held_; }
  uint32_t Elems() const { return elems_; }
  uint32_t At(uint32_t i) const {
    uint64_t bit = static_cast<uint64_t>(i) * width_;
    return PackedValue(bytes_ + bit / 8, static_cast<uint32_t>(bit % 8), mask_);
  }

  // A hint that element i is wanted soon: its bytes are fetched into the
  // processor's cache meanwhile. Nothing is read or answered.
  void Prefetch(uint32_t i) const {
#if defined(__GNUC__)
    // Clamped rather than skipped: a prefetch under a condition of its own
    // may be dropped by the compiler, and so may one that nothing else
    // seems to need, which the empty asm statement after it keeps.
    uint64_t at = i < held_ ? static_cast<uint64_t>(i) * width_ / 8 : 0;
    __builtin_prefetch(bytes_ + at);
    asm volatile("" ::: "memory");
#else
    (void)i;
#endif
  }

  // As VtxbTabGetVal of table t.
  int GetVal(uint32_t i, uint32_t* value) {
    if (i < held_ && value) {
      *value = At(i);
      return 1;
    }
    return VtxbTabGetVal(h_->fd, h_->tabs, t_, i, value);
  }
  // As VtxbTabGetLine of table t: the text (until the next call) or null.
  const char* GetLine(uint32_t offset);
  // The text at offset where the answer needs no read: the text, or null
  // with *refused set where the table refuses the offset; null with
  // *refused clear where GetText would read the file.
  const char* HeldText(uint32_t offset, size_t* len, bool* refused) const {
    *refused = bitsOrLen_ > 32 && offset >= bitsOrLen_;
    if (bitsOrLen_ > 32 && offset < bitsOrLen_ && offset < len_) {
      const uint8_t* from = bytes_ + offset;
      const void* nul = std::memchr(from, 0, len_ - offset);
      if (nul) {
        size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - from);
        *len = n < 255 ? n : 255;
        return reinterpret_cast<const char*>(from);
      }
    }
    return nullptr;
  }
  // The same text with its length; null when the table refuses the offset.
  // The text lives until the next call and is not NUL-terminated where it
  // was cut at 255 characters.
  const char* GetText(uint32_t offset, size_t* len) {
    // Only a text that ends inside the copy is answered here: one that runs
    // on, or lies beyond the copied bytes, is read from the file.
    bool refused;
    const char* text = HeldText(offset, len, &refused);
    return text ? text : FileText(offset, len);
  }

 private:
  const char* FileText(uint32_t offset, size_t* len);

  VttbHandle* h_;
  int t_;
  uint32_t elems_;
  uint32_t bitsOrLen_;
  uint32_t width_;  // bits per element: bitsOrLen, at most 32
  uint64_t mask_;
  uint8_t* bytes_ = nullptr;  // the table's first len_ bytes, 8 zero bytes behind
  bool own_ = false;          // bytes_ is to be freed
  uint32_t len_ = 0;
  uint32_t held_ = 0;
  char line_[256];
};

// A window onto the file for reads that go forward, refilled from the
// offset asked for when it does not hold it. One reader uses it at a time.
class FileWindow {
 public:
  static constexpr uint32_t kSize = 64u << 10;

  explicit FileWindow(VttbHandle* handle);
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // The n bytes at addr (n at most kSize) with 8 more readable behind
  // them; null when the file does not hold them all.
  const uint8_t* Bytes(uint32_t addr, uint32_t n) {
    if (addr >= first_ && static_cast<uint64_t>(addr) + n <= static_cast<uint64_t>(first_) + len_) {
      return buf_ + (addr - first_);
    }
    return Refill(addr, n);
  }
  // The same when the window holds them already; null otherwise.
  const uint8_t* Held(uint32_t addr, uint32_t n) const {
    if (addr >= first_ && static_cast<uint64_t>(addr) + n <= static_cast<uint64_t>(first_) + len_) {
      return buf_ + (addr - first_);
    }
    return nullptr;
  }
  // Bytes from addr to the end of the window, after Bytes(addr, ...).
  uint32_t Behind(uint32_t addr) const { return first_ + len_ - addr; }

  // As GetU24Addr and GetU8Addr, warnings included.
  int GetU24(uint32_t addr, uint32_t* value) {
    const uint8_t* b = Bytes(addr, 3);
    if (!b) return GetU24Addr(h_->fd, addr, value);
    *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16;
    return 1;
  }
  int GetU8(uint32_t addr, uint8_t* value);
  // As GetLineAddr: bytes consumed, the text and its length (at most 255
  // characters; not NUL-terminated when cut there). The text lives until
  // the next call.
  int GetLine(uint32_t addr, const char** text, size_t* len);

 private:
  const uint8_t* Refill(uint32_t addr, uint32_t n);

  VttbHandle* h_;
  uint8_t* buf_ = nullptr;  // kSize bytes and 8 zero bytes
  uint32_t first_ = 0;      // file offset of buf_[0]
  uint32_t len_ = 0;        // bytes held
};

// The elements of a packed table from the first on: from its copy when it
// has one, else through a window.
class TabWalk {
 public:
  TabWalk(VttbHandle* handle, int t, const TabCopy* copy, FileWindow* window);

  // Elements i to i + n - 1 are answered by At at once: n, or 0 where
  // element i must be read from the file.
  uint32_t Span(uint32_t i);
  uint32_t At(uint32_t i) const {
    if (copy_) return copy_->At(i);
    uint64_t bit = static_cast<uint64_t>(i) * width_;
    return PackedValue(anchor_ + (bit / 8 - anchorByte_), static_cast<uint32_t>(bit % 8), mask_);
  }
  // As VtxbTabGetVal of the table, for reads that go forward.
  int GetVal(uint32_t i, uint32_t* value) {
    if (i - spanStart_ < spanLen_ || Span(i) > 0) {
      *value = At(i);
      return 1;
    }
    return VtxbTabGetVal(h_->fd, h_->tabs, t_, i, value);
  }
  // Element i when the current span holds it; nothing is read.
  bool Peek(uint32_t i, uint32_t* value) const {
    if (i - spanStart_ >= spanLen_) return false;
    *value = At(i);
    return true;
  }

 private:
  VttbHandle* h_;
  int t_;
  const TabCopy* copy_;
  FileWindow* window_;
  uint32_t addr_;
  uint32_t elems_;
  uint32_t width_;
  uint64_t mask_;
  uint64_t fastEnd_;                 // no element from here on is answered in memory
  const uint8_t* anchor_ = nullptr;  // byte anchorByte_ of the table in the window
  uint64_t anchorByte_ = 0;
  uint32_t spanStart_ = 0;  // the elements At answers now
  uint32_t spanLen_ = 0;
};

// The copies and windows of the printers of one dump: each table that is
// looked up at random is copied once, however many printers look into it.
class TabCopies {
 public:
  explicit TabCopies(VttbHandle* handle)
      : h_(handle), arena_(handle->fileSize), windows_{FileWindow(handle), FileWindow(handle)} {}

  // The copy of table t, made on first use.
  TabCopy& Of(int t);
  // The copy of table t when one was made, else null.
  const TabCopy* IfHeld(int t) const;
  // Window k (0 or 1): a walk keeps its window to itself while it runs.
  FileWindow& Window(int k) { return windows_[k]; }
  // A walk of table t through its copy if it has one, else window k.
  TabWalk Walk(int t, int k) { return TabWalk(h_, t, IfHeld(t), &windows_[k]); }

 private:
  VttbHandle* h_;
  CopyArena arena_;
  std::unique_ptr<TabCopy> copies_[kVttbTableCount];
  std::unique_ptr<TabCopy> outside_;
  FileWindow windows_[2];
};
