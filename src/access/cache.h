// Per-descriptor block cache: two 32 KiB windows onto a file, refilled from
// the requested offset on a miss (lookups that jump about get shorter
// windows, walks that run on get them long again). Slot 0 serves bit reads, slot 1 byte,
// number and text reads; every packed table carries a slot of its own.
#pragma once
#include <cstdint>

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

struct FileCache {
  int32_t fd;
  CacheSlot slots[2];
};

// Registry of caches indexed by descriptor; it only grows.
extern FileCache** gCaches;
extern int32_t gCacheCount;

FileCache* CacheNew(int fd);
CacheSlot* CacheGet(int fd, int slotNo);
void CacheFree(FileCache* cache);

// Makes slot hold the len bytes at addr; 1 on success, 0 on failure.
int CacheValidate(int fd, CacheSlot* slot, uint32_t addr, uint32_t len);

// True when the valid slot holds the byte at addr.
inline bool CacheHolds(const CacheSlot* slot, uint32_t addr) {
  return slot->valid && addr >= slot->first && addr <= slot->last;
}
