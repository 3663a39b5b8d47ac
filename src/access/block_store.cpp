#include "access/block_store.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "access/line_array.h"
#include "access/reads.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kBlockShift = 13;
constexpr uint32_t kBlockSize = 1u << kBlockShift;  // 8 KiB, aligned in the file
// At most this many blocks for all files together (32 MiB): enough to keep
// the tables of a national address file and its POI texts whole, which the
// lookups of a POI listing visit in no particular order. When all are in
// use, they are reused in the order they were taken (a ring), so that
// making room costs nothing however many blocks there are.
constexpr size_t kMaxBlocks = 4096;

struct FileBlocks;

// The blocks' descriptions, and each file's, are read by every thread:
// they get cache lines of their own (a neighbour written by another thread
// would slow every read of them).
struct alignas(kCacheLine) Block {
  FileBlocks* file = nullptr;  // null: free
  uint32_t index = 0;          // block number in the file
  uint32_t len = 0;            // bytes the file had there (less at its end)
  uint8_t* data = nullptr;     // kBlockSize bytes in a slab
};

// The blocks' bytes come in slabs of 2 MiB, memory the system may back with
// large pages: filling 32 MiB of small pages one fault at a time costs more
// than a national listing's lookups.
constexpr size_t kSlabBlocks = 256;

struct Slab {
  uint8_t* bytes;
  Slab() : bytes(static_cast<uint8_t*>(PlatAllocLarge(kSlabBlocks * kBlockSize))) {}
  ~Slab() { PlatFreeLarge(bytes); }
  Slab(const Slab&) = delete;
  Slab& operator=(const Slab&) = delete;
};

struct alignas(kCacheLine) FileBlocks {
  // Only regular files with a size are kept; anything else (a device, a
  // pipe) is read directly, as it would be without the blocks.
  bool kept = false;
  // The file's blocks in memory, by number. A block is filled before it is
  // published here, so a thread that finds it may read it without a lock.
  LineArray<std::atomic<Block*>> byIndex;
  size_t blocks = 0;
};

// The blocks are shared by all threads: the look-ahead threads read the
// files through descriptors of their own, which take the blocks kept for
// the file's first descriptor. Finding a block takes no lock; reading one
// in, and everything below, takes gLock. A block is reused for another
// part of a file only while no look-ahead task runs (they may hold pointers
// into any block); meanwhile, what finds no block is read directly.
std::mutex gLock;
std::unordered_map<uint64_t, FileBlocks> gFiles;  // by the caches' blocksKey
std::vector<Block*> gBlocks;  // in gBlockLists
std::vector<std::unique_ptr<Block[]>> gBlockLists;  // one per slab
std::vector<std::unique_ptr<Slab>> gSlabs;
size_t gNextReuse = 0;  // the ring's next block to reuse once all are taken
std::atomic<int> gTasks{0};
// The file this thread looked up last: most refills in a row are for one file.
thread_local uint64_t gLastKey = 0;
thread_local FileBlocks* gLastFile = nullptr;

FileBlocks* FilesOf(const FileCache* cache, int fd) {
  if (gLastFile && cache->blocksKey == gLastKey) return gLastFile;
  std::lock_guard<std::mutex> lock(gLock);
  auto found = gFiles.find(cache->blocksKey);
  if (found == gFiles.end()) {
    FileBlocks f;
    int64_t size = PlatFileSize(fd);
    f.kept = size > 0;
    if (f.kept) {
      f.blocks = static_cast<size_t>((static_cast<uint64_t>(size) + kBlockSize - 1) >> kBlockShift);
      f.byIndex = NewLineArray<std::atomic<Block*>>(f.blocks);
      if (!f.byIndex) {
        f.kept = false;
        f.blocks = 0;
      }
    }
    found = gFiles.emplace(cache->blocksKey, std::move(f)).first;
  }
  gLastKey = cache->blocksKey;
  gLastFile = &found->second;
  return gLastFile;
}

void Forget(Block* b) {
  if (b->file) b->file->byIndex[b->index].store(nullptr, std::memory_order_relaxed);
  b->file = nullptr;
}

// The blocks' slabs are made, and their pages faulted in, by the thread
// that is about to need one, before it takes gLock: made under the lock,
// a slab's first touch (slow where memory comes from a hypervisor) would
// hold up every thread that reads. One slab is made ahead at a time.
constexpr size_t kMaxSlabs = kMaxBlocks / kSlabBlocks;
std::atomic<size_t> gTaken{0};      // blocks taken from the slabs (gBlocks.size())
std::atomic<size_t> gSlabsMade{0};  // slabs made or being made
std::vector<std::unique_ptr<Slab>> gSpare;  // made, not in use yet; under gLock

void MakeSpareSlab() {
  size_t made = gSlabsMade.load(std::memory_order_relaxed);
  if (made >= kMaxSlabs || made * kSlabBlocks > gTaken.load(std::memory_order_relaxed) + kSlabBlocks / 2) return;
  if (!gSlabsMade.compare_exchange_strong(made, made + 1)) return;  // another thread makes it
  std::unique_ptr<Slab> slab(new Slab);
  if (!slab->bytes) {
    gSlabsMade--;
    return;
  }
  volatile uint8_t* touch = slab->bytes;
  for (size_t at = 0; at < kSlabBlocks * kBlockSize; at += 4096) touch[at] = 0;
  std::lock_guard<std::mutex> lock(gLock);
  gSpare.push_back(std::move(slab));
}

// A block to read into, under gLock: a new one while there are fewer than
// kMaxBlocks (and memory for them), else the ring's next while no look-ahead
// task runs; null when there is none.
Block* FreeBlock() {
  if (gBlocks.size() < kMaxBlocks) {
    const size_t slot = gBlocks.size() % kSlabBlocks;
    if (slot == 0) {
      std::unique_ptr<Slab> slab;
      if (!gSpare.empty()) {
        slab = std::move(gSpare.back());
        gSpare.pop_back();
      } else if (gSlabsMade.load() < kMaxSlabs) {
        gSlabsMade++;
        slab.reset(new Slab);
        if (!slab->bytes) gSlabsMade--;
      }
      if (slab && slab->bytes) {
        gSlabs.push_back(std::move(slab));
        gBlockLists.emplace_back(new Block[kSlabBlocks]);
      }
    }
    if (gSlabs.size() * kSlabBlocks > gBlocks.size()) {
      Block* b = &gBlockLists.back()[slot];
      b->data = gSlabs.back()->bytes + slot * kBlockSize;  // left unset: it is read into
      gBlocks.push_back(b);
      gTaken.store(gBlocks.size(), std::memory_order_relaxed);
      return b;
    }
    if (gBlocks.empty()) return nullptr;
  }
  if (gTasks.load() > 0) return nullptr;
  Block* reuse = gBlocks[gNextReuse];
  gNextReuse = (gNextReuse + 1) % gBlocks.size();
  Forget(reuse);
  return reuse;
}

// Publishes block b as block index of file f, holding len bytes.
void Publish(FileBlocks& f, Block* b, uint32_t index, uint32_t len) {
  b->file = &f;
  b->index = index;
  b->len = len;
  f.byIndex[index].store(b, std::memory_order_release);
}

// Blocks read in one go at most: the blocks after the one asked for that
// are not in memory yet come along while new blocks are free, so that a
// walk through a file costs a read per run of blocks, not per block.
constexpr uint32_t kRunBlocks = 8;
// Per thread: the run it reads. The file is read without holding gLock, so
// that one thread's read holds up no other; only taking blocks for what was
// read, and copying it there, takes the lock.
thread_local std::vector<uint8_t> tRun;

// Block index of the file, read when it is not in memory; null when the
// read fails or finds nothing, or when there is no block to keep it in.
Block* Load(FileBlocks& f, int fd, uint32_t index, bool* failed) {
  Block* b = f.byIndex[index].load(std::memory_order_acquire);
  if (b) return b;
  uint32_t run = 1;
  while (run < kRunBlocks && index + run < f.blocks && gTaken.load(std::memory_order_relaxed) + run < kMaxBlocks &&
         !f.byIndex[index + run].load(std::memory_order_relaxed)) {
    run++;
  }
  MakeSpareSlab();
  tRun.resize(size_t{kRunBlocks} * kBlockSize);
  const long n = ReadAddr(fd, index << kBlockShift, tRun.data(), run * kBlockSize);
  if (n <= 0) {
    *failed = n < 0;
    return nullptr;
  }
  const uint32_t got = static_cast<uint32_t>(n);
  std::lock_guard<std::mutex> lock(gLock);
  *failed = false;  // without a block, the caller reads directly
  // A block another thread read in meanwhile is kept as it is (and the
  // run with it: that thread reads around here too).
  if (Block* have = f.byIndex[index].load(std::memory_order_relaxed)) return have;
  Block* first = nullptr;
  for (uint32_t j = 0; j < run && j * kBlockSize < got; j++) {
    if (j > 0 && f.byIndex[index + j].load(std::memory_order_relaxed)) continue;
    Block* to = FreeBlock();
    if (!to) break;
    const uint32_t len = got - j * kBlockSize < kBlockSize ? got - j * kBlockSize : kBlockSize;
    std::memcpy(to->data, tRun.data() + size_t{j} * kBlockSize, len);
    Publish(f, to, index + j, len);
    if (j == 0) first = to;
  }
  return first;
}

}  // namespace

long BlockStoreRead(const FileCache* cache, int fd, uint32_t addr, uint8_t* buf, uint32_t len) {
  FileBlocks* f = cache ? FilesOf(cache, fd) : nullptr;
  if (!f || !f->kept) return ReadAddr(fd, addr, buf, len);
  uint64_t pos = addr;
  const uint64_t end = pos + len;
  uint32_t done = 0;
  while (pos < end) {
    const uint64_t index = pos >> kBlockShift;
    Block* b = nullptr;
    bool failed = false;
    if (index < f->blocks) {
      b = Load(*f, fd, static_cast<uint32_t>(index), &failed);
      if (!b && failed) return done > 0 ? static_cast<long>(done) : -1;
    }
    const uint32_t at = static_cast<uint32_t>(pos - (index << kBlockShift));
    if (!b || at >= b->len) {
      // Beyond the end the file had when the block was read: asked anew,
      // as a file that grew since would answer.
      long n = ReadAddr(fd, static_cast<uint32_t>(pos), buf + done, static_cast<uint32_t>(end - pos));
      if (n > 0) done += static_cast<uint32_t>(n);
      return done > 0 ? static_cast<long>(done) : n;
    }
    uint32_t take = b->len - at;
    if (take > end - pos) take = static_cast<uint32_t>(end - pos);
    std::memcpy(buf + done, b->data + at, take);
    done += take;
    pos += take;
  }
  return static_cast<long>(done);
}

const uint8_t* BlockStorePeek(const FileCache* cache, uint32_t addr, uint32_t* avail) {
  if (!cache) return nullptr;
  FileBlocks* f = gLastFile && cache->blocksKey == gLastKey ? gLastFile : nullptr;
  if (!f) {
    std::lock_guard<std::mutex> lock(gLock);
    auto found = gFiles.find(cache->blocksKey);
    if (found == gFiles.end()) return nullptr;
    f = &found->second;
    gLastKey = cache->blocksKey;
    gLastFile = f;
  }
  const uint32_t index = addr >> kBlockShift;
  if (index >= f->blocks) return nullptr;
  const Block* b = f->byIndex[index].load(std::memory_order_acquire);
  if (!b) return nullptr;
  const uint32_t at = addr - (index << kBlockShift);
  if (at >= b->len) return nullptr;
  *avail = b->len - at;
  return b->data + at;
}

void BlockStoreDrop(const FileCache* cache) {
  gLastKey = 0;
  gLastFile = nullptr;
  if (cache->blocksKey != cache->serial) return;  // a second descriptor: the blocks stay for the first
  std::lock_guard<std::mutex> lock(gLock);
  auto found = gFiles.find(cache->blocksKey);
  if (found == gFiles.end()) return;
  FileBlocks& f = found->second;
  for (size_t i = 0; i < f.blocks; i++) {
    Block* b = f.byIndex[i].load(std::memory_order_relaxed);
    if (b) b->file = nullptr;
  }
  gFiles.erase(found);
}

void BlockStoreTaskBegins() { gTasks++; }
void BlockStoreTaskEnds() { gTasks--; }
