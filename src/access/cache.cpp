#include "access/cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/block_store.h"
#include "access/print.h"
#include "access/reads.h"

namespace {
// The shortest window is 32768 >> 9 = 64 bytes: a lookup that jumps takes a
// few bytes, and a longer window would only be copied for nothing.
constexpr uint32_t kCacheMaxShrink = 9;
}  // namespace

uint64_t gReadComplaints = 0;
int gQuietReads = 0;
FileCache** gCaches = nullptr;
int32_t gCacheCount = 0;

FileCache* CacheNew(int fd) {
  if (fd < 0) return nullptr;
  if (fd >= gCacheCount) {
    if (fd == INT32_MAX) return nullptr;  // the count would not fit
    size_t count = static_cast<size_t>(fd) + 1;
    auto** grown = static_cast<FileCache**>(std::realloc(gCaches, sizeof(FileCache*) * count));
    if (!grown) return nullptr;
    for (size_t i = static_cast<size_t>(gCacheCount); i < count; i++) grown[i] = nullptr;
    gCaches = grown;
    gCacheCount = static_cast<int32_t>(count);
  }
  auto* cache = static_cast<FileCache*>(std::calloc(1, sizeof(FileCache)));
  if (!cache) return nullptr;
  cache->fd = fd;
  BlockStoreDrop(cache);  // nothing kept under an address that was freed before
  gCaches[fd] = cache;
  return cache;
}

CacheSlot* CacheGet(int fd, int slotNo) {
  if (fd < 0 || fd >= gCacheCount || !gCaches[fd] || slotNo < 0 || slotNo > 1) return nullptr;
  return &gCaches[fd]->slots[slotNo];
}

void CacheFree(FileCache* cache) {
  if (!cache) return;
  if (cache->fd >= 0 && cache->fd < gCacheCount && gCaches[cache->fd] == cache) gCaches[cache->fd] = nullptr;
  BlockStoreDrop(cache);
  std::free(cache);
}

const uint8_t* CachePeek(int fd, uint32_t addr, uint32_t* avail) {
  if (fd < 0 || fd >= gCacheCount || !gCaches[fd]) return nullptr;
  return BlockStorePeek(gCaches[fd], addr, avail);
}

int CacheRefill(int fd, CacheSlot* slot, uint32_t addr, uint32_t len) {
  if (!slot) return 0;
  if (len > kCacheWindow) {
    if (CountComplaint()) {
      std::fprintf(stderr, "WARNING: ReadCache(): cache too small: have: %d, need %ld\n",
                   static_cast<int>(kCacheWindow), AsLong(len));
    }
  }
  if (CacheHit(slot, addr, len)) return 1;  // never for more than a window
  // A refill that continues the window (a walk) doubles the window, up to
  // its full size; one that jumps elsewhere (a lookup) reads the current
  // size and halves it for the next jump. Either way the window starts at
  // the requested offset and holds the requested bytes.
  const bool walk = slot->valid && addr > slot->first && addr <= slot->last + 1u;
  if (walk && slot->shrink > 0) slot->shrink--;
  uint32_t size = kCacheWindow >> slot->shrink;
  if (!walk && slot->shrink < kCacheMaxShrink) slot->shrink++;
  if (size < len) size = len < kCacheWindow ? len : kCacheWindow;
  slot->valid = 1;
  slot->first = addr;
  const FileCache* cache = fd >= 0 && fd < gCacheCount ? gCaches[fd] : nullptr;
  long n = BlockStoreRead(cache, fd, addr, slot->buf, size);
  if (n <= 0) {
    slot->valid = 0;
    slot->first = 0;
    slot->last = 0;
    std::memset(slot->buf, 0, sizeof(slot->buf));
    if (CountComplaint()) {
      std::fprintf(stderr, "WARNING: ReadCache(): read (addr=%lx) returned ERROR!\n", AsULong(addr));
    }
    return 0;
  }
  // Bytes past the end of the file read as zero, never as stale window bytes.
  if (static_cast<uint32_t>(n) < size) std::memset(slot->buf + n, 0, size - n);
  slot->last = addr + static_cast<uint32_t>(n) - 1;
  return 1;
}
