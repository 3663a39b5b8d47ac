// Per-descriptor block cache: two 32 KiB windows onto a file, refilled from
// the requested offset on a miss (lookups that jump about get shorter
// windows, walks that run on get them long again). Slot 0 serves bit reads, slot 1 byte,
// number and text reads; every packed table carries a slot of its own.
#pragma once
#include <atomic>
#include <cstdint>

#include "access/line_array.h"

constexpr uint32_t kCacheWindow = 32768;
constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

struct CacheSlot {
  int32_t valid;  // non-zero when buf holds data
  uint8_t buf[kCacheWindow];
  uint32_t first;  // file offset of buf[0]
  uint32_t last;   // file offset of the last byte held
  // How far the next refill that jumps away from the window is shortened
  // (the window halves this many times); 0, the start, reads a full window.
  uint32_t shrink;
};

// How many read warnings and lookup messages this thread has met so far. A
// lookup during which there was none read nothing but the file's bytes, so
// its answer may be kept and given again without reading.
extern thread_local uint64_t gReadComplaints;
// Non-zero while lookups run ahead of a listing: their warnings are counted
// but not printed (whatever had one is looked up again in its turn).
extern thread_local int gQuietReads;

// Counts a warning or message; true when it is to be printed.
inline bool CountComplaint() {
  gReadComplaints++;
  return gQuietReads == 0;
}

// Each cache has cache lines of its own: the caches of the look-ahead
// threads are read and refilled by each thread on its own, and a neighbour
// written by another thread would slow every read.
struct alignas(kCacheLine) FileCache {
  int32_t fd;
  CacheSlot slots[2];
  uint64_t serial;  // numbers the caches of the run; never 0, never reused
  // The file blocks kept in memory for this cache: those of its own serial,
  // or for a second descriptor of a file, those of the file's first.
  uint64_t blocksKey;
};

// Registry of caches indexed by descriptor; it only grows. The threads of
// the look-aheads read it while the listing's thread may open files: a
// longer registry is a new array, published after its entries, and the
// old one stays readable.
extern std::atomic<FileCache**> gCaches;
extern std::atomic<int32_t> gCacheCount;

FileCache* CacheNew(int fd);
CacheSlot* CacheGet(int fd, int slotNo);
// The cache registered for fd, or null.
FileCache* CacheOf(int fd);
void CacheFree(FileCache* cache);

// Makes slot hold the len bytes at addr (refilling it when they are not all
// held); 1 on success, 0 on failure.
int CacheRefill(int fd, CacheSlot* slot, uint32_t addr, uint32_t len);

// True when the valid slot holds all len bytes at addr. The end is computed
// in 64 bits so that a range that wraps past 4 GiB can never pass for a hit
// and be copied from outside the window.
inline bool CacheHit(const CacheSlot* slot, uint32_t addr, uint32_t len) {
  return slot->valid && addr >= slot->first &&
         static_cast<uint64_t>(addr) + len <= static_cast<uint64_t>(slot->last) + 1;
}

// Makes slot hold the len bytes at addr; 1 on success, 0 on failure. A hit
// is answered here: the table walks of the lookups ask for a few bytes at a
// time, nearly always of the window they used last.
inline int CacheValidate(int fd, CacheSlot* slot, uint32_t addr, uint32_t len) {
  if (slot && CacheHit(slot, addr, len)) return 1;
  return CacheRefill(fd, slot, addr, len);
}

// The bytes at addr of fd's file when they are at hand in memory without a
// read: a pointer to them, and in *avail how many follow there; else null.
// Lookups that miss their window take what they need from here instead of
// refilling it (the window only saves reads, it never changes their bytes).
const uint8_t* CachePeek(int fd, uint32_t addr, uint32_t* avail);

// True when the valid slot holds the byte at addr.
inline bool CacheHolds(const CacheSlot* slot, uint32_t addr) {
  return slot->valid && addr >= slot->first && addr <= slot->last;
}
