#include "access/cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "access/block_store.h"
#include "access/line_array.h"
#include "access/print.h"
#include "access/reads.h"

namespace {
// The shortest window is 32768 >> 9 = 64 bytes: a lookup that jumps takes a
// few bytes, and a longer window would only be copied for nothing.
constexpr uint32_t kCacheMaxShrink = 9;
}  // namespace

thread_local uint64_t gReadComplaints = 0;
thread_local int gQuietReads = 0;
std::atomic<FileCache**> gCaches{nullptr};
std::atomic<int32_t> gCacheCount{0};

namespace {
// Registries replaced by longer ones: threads that loaded one may still read it.
std::vector<LineArray<FileCache*>> gOldRegistries;
std::atomic<uint64_t> gNextSerial{1};
// Registering and forgetting caches: the look-ahead threads open their
// second descriptors themselves, so several threads may register at once.
std::mutex gRegistryWrite;
}  // namespace

FileCache* CacheNew(int fd) {
  if (fd < 0) return nullptr;
  std::lock_guard<std::mutex> lock(gRegistryWrite);
  const int32_t had = gCacheCount.load();
  if (fd >= had) {
    if (fd == INT32_MAX) return nullptr;  // the count would not fit
    const size_t count = static_cast<size_t>(fd) + 1;
    LineArray<FileCache*> grown = NewLineArray<FileCache*>(count);  // read by every thread
    if (!grown) return nullptr;
    FileCache** entries = grown.get();
    FileCache** old = gCaches.load();
    for (size_t i = 0; i < count; i++) entries[i] = i < static_cast<size_t>(had) ? old[i] : nullptr;
    gOldRegistries.push_back(std::move(grown));
    // The entries first, then the array, then its length: a thread that
    // sees the new length sees the new array.
    gCaches.store(entries);
    gCacheCount.store(static_cast<int32_t>(count));
  }
  auto* cache = new (std::nothrow) FileCache();  // zeroed
  if (!cache) return nullptr;
  cache->fd = fd;
  cache->serial = gNextSerial++;
  cache->blocksKey = cache->serial;
  gCaches.load()[fd] = cache;
  return cache;
}

namespace {
// The cache registered for fd, or null.
FileCache* Registered(int fd) {
  if (fd < 0 || fd >= gCacheCount.load(std::memory_order_acquire)) return nullptr;
  return gCaches.load(std::memory_order_acquire)[fd];
}
}  // namespace

CacheSlot* CacheGet(int fd, int slotNo) {
  FileCache* cache = Registered(fd);
  if (!cache || slotNo < 0 || slotNo > 1) return nullptr;
  return &cache->slots[slotNo];
}

FileCache* CacheOf(int fd) { return Registered(fd); }

void CacheFree(FileCache* cache) {
  if (!cache) return;
  {
    std::lock_guard<std::mutex> lock(gRegistryWrite);
    if (Registered(cache->fd) == cache) gCaches.load()[cache->fd] = nullptr;
  }
  BlockStoreDrop(cache);
  delete cache;
}

const uint8_t* CachePeek(int fd, uint32_t addr, uint32_t* avail) {
  FileCache* cache = Registered(fd);
  return cache ? BlockStorePeek(cache, addr, avail) : nullptr;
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
  const FileCache* cache = Registered(fd);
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
