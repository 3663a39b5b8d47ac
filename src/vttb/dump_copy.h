// The TAB file held in memory while the dump reads it. The reference tables
// are printed in their own order, which jumps across the tables they lead to
// (streets of a city, names of streets); through the cache each such jump
// refills a window, and a walk through the cache costs a window check per
// value. The copies answer exactly as the catalogue reads do and hand every
// read they cannot answer from memory (beyond the end of the file or of the
// copied bytes, the text pool's limit, a bit offset that wraps) to them, so
// the dump prints the same bytes and the same warnings either way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vttb/vttb.h"

// The file's first bytes, read once: all of a file of a sane size.
class TabImage {
 public:
  explicit TabImage(VttbHandle* handle);
  ~TabImage();
  TabImage(const TabImage&) = delete;
  TabImage& operator=(const TabImage&) = delete;

  // The bytes held; 8 zero bytes follow the last one, so that a word may be
  // loaded at any byte held.
  const uint8_t* Bytes() const { return bytes_; }
  uint32_t Size() const { return size_; }

  // As GetU24Addr and GetU8Addr, warnings included.
  int GetU24(uint32_t addr, uint32_t* value) const;
  int GetU8(uint32_t addr, uint8_t* value) const;
  // As GetLineAddr: bytes consumed, the text and its length (at most 255
  // characters; not NUL-terminated when cut there). The text lives until
  // the next call.
  int GetLine(uint32_t addr, const char** text, size_t* len) const;

 private:
  VttbHandle* h_;
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
};

class TabCopy {
 public:
  // Copies the bytes of table t that lie inside the file; a table larger
  // than the copy limit, or one that cannot be copied, stays on the file.
  TabCopy(VttbHandle* handle, int t);
  // The bytes of table t that image holds, without a copy of their own.
  TabCopy(VttbHandle* handle, int t, const TabImage& image);
  ~TabCopy();
  TabCopy(const TabCopy&) = delete;
  TabCopy& operator=(const TabCopy&) = delete;

  // Elements 0 to Held() - 1 lie wholly in memory; At answers them.
  uint32_t Held() const { return held_; }
  uint32_t At(uint32_t i) const {
    uint64_t bit = static_cast<uint64_t>(i) * width_;
    const uint8_t* b = bytes_ + bit / 8;
    // Little-endian in any host order; compilers load the word at once.
    uint64_t word = static_cast<uint64_t>(b[0]) | static_cast<uint64_t>(b[1]) << 8 |
                    static_cast<uint64_t>(b[2]) << 16 | static_cast<uint64_t>(b[3]) << 24 |
                    static_cast<uint64_t>(b[4]) << 32 | static_cast<uint64_t>(b[5]) << 40 |
                    static_cast<uint64_t>(b[6]) << 48 | static_cast<uint64_t>(b[7]) << 56;
    return static_cast<uint32_t>((word >> (bit % 8)) & mask_);
  }

  // A hint that element i is wanted soon: its bytes are fetched into the
  // processor's cache meanwhile. Nothing is read or answered.
  void Prefetch(uint32_t i) const {
#if defined(__GNUC__)
    // Clamped rather than skipped: a prefetch under a condition of its own
    // may be dropped by the compiler.
    uint64_t at = i < held_ ? static_cast<uint64_t>(i) * width_ / 8 : 0;
    __builtin_prefetch(bytes_ + at);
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
  // The same text with its length; null when the table refuses the offset.
  // The text lives until the next call and is not NUL-terminated where it
  // was cut at 255 characters.
  const char* GetText(uint32_t offset, size_t* len);

 private:
  void Hold(const uint8_t* bytes, uint32_t len);

  VttbHandle* h_;
  int t_;
  uint32_t addr_;
  uint32_t elems_;
  uint32_t bitsOrLen_;
  uint32_t width_;  // bits per element: bitsOrLen, at most 32
  uint64_t mask_;
  uint8_t* own_ = nullptr;          // the copy, when not the image's bytes
  const uint8_t* bytes_ = nullptr;  // the table's first len_ bytes, 8 more readable
  uint32_t len_ = 0;
  uint32_t held_ = 0;
  char line_[256];
};

// The copies of the tables for the printers of one dump, made on first use
// from one image of the file.
class TabCopies {
 public:
  explicit TabCopies(VttbHandle* handle) : h_(handle), image_(handle) {}
  TabCopy& Of(int t);
  const TabImage& Image() const { return image_; }

 private:
  VttbHandle* h_;
  TabImage image_;
  std::unique_ptr<TabCopy> copies_[kVttbTableCount];
  std::unique_ptr<TabCopy> outside_;
};
