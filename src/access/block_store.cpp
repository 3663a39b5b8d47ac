#include "access/block_store.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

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

struct Block {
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

struct FileBlocks {
  // Only regular files with a size are kept; anything else (a device, a
  // pipe) is read directly, as it would be without the blocks.
  bool kept = false;
  std::vector<Block*> byIndex;  // the file's blocks in memory, by number
};

std::unordered_map<const FileCache*, FileBlocks> gFiles;
std::vector<std::unique_ptr<Block>> gBlocks;
std::vector<std::unique_ptr<Slab>> gSlabs;
size_t gNextReuse = 0;  // the ring's next block to reuse once all are taken
// The file looked up last: most refills in a row are for one file.
const FileCache* gLastCache = nullptr;
FileBlocks* gLastFile = nullptr;

FileBlocks* FilesOf(const FileCache* cache, int fd) {
  if (cache == gLastCache) return gLastFile;
  auto found = gFiles.find(cache);
  if (found == gFiles.end()) {
    FileBlocks f;
    int64_t size = PlatFileSize(fd);
    f.kept = size > 0;
    if (f.kept) f.byIndex.assign(static_cast<size_t>((static_cast<uint64_t>(size) + kBlockSize - 1) >> kBlockShift),
                                 nullptr);
    found = gFiles.emplace(cache, std::move(f)).first;
  }
  gLastCache = cache;
  gLastFile = &found->second;
  return gLastFile;
}

void Forget(Block* b) {
  if (b->file) b->file->byIndex[b->index] = nullptr;
  b->file = nullptr;
}

// A block to read into: a new one while there are fewer than kMaxBlocks (and
// memory for them), else the ring's next.
Block* FreeBlock() {
  if (gBlocks.size() < kMaxBlocks) {
    const size_t slot = gBlocks.size() % kSlabBlocks;
    if (slot == 0) {
      std::unique_ptr<Slab> slab(new Slab);
      if (slab->bytes) gSlabs.push_back(std::move(slab));
    }
    if (gSlabs.size() * kSlabBlocks > gBlocks.size()) {
      gBlocks.push_back(std::unique_ptr<Block>(new Block));
      gBlocks.back()->data = gSlabs.back()->bytes + slot * kBlockSize;  // left unset: it is read into
      return gBlocks.back().get();
    }
    if (gBlocks.empty()) return nullptr;
  }
  Block* reuse = gBlocks[gNextReuse].get();
  gNextReuse = (gNextReuse + 1) % gBlocks.size();
  Forget(reuse);
  return reuse;
}

// Block index of the file, read when it is not in memory; null when the
// read fails or finds nothing.
Block* Load(FileBlocks& f, int fd, uint32_t index, bool* failed) {
  Block* b = f.byIndex[index];
  if (!b) {
    b = FreeBlock();
    if (!b) {  // no memory for blocks: read directly
      *failed = false;
      return nullptr;
    }
    long n = ReadAddr(fd, index << kBlockShift, b->data, kBlockSize);
    if (n <= 0) {
      *failed = n < 0;
      return nullptr;
    }
    b->file = &f;
    b->index = index;
    b->len = static_cast<uint32_t>(n);
    f.byIndex[index] = b;
  }
  return b;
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
    if (index < f->byIndex.size()) {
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
  FileBlocks* f = cache == gLastCache ? gLastFile : nullptr;
  if (!f) {
    auto found = gFiles.find(cache);
    if (found == gFiles.end()) return nullptr;
    f = &found->second;
  }
  const uint32_t index = addr >> kBlockShift;
  if (index >= f->byIndex.size() || !f->byIndex[index]) return nullptr;
  const Block* b = f->byIndex[index];
  const uint32_t at = addr - (index << kBlockShift);
  if (at >= b->len) return nullptr;
  *avail = b->len - at;
  return b->data + at;
}

void BlockStoreDrop(const FileCache* cache) {
  auto found = gFiles.find(cache);
  if (found == gFiles.end()) return;
  for (Block*& b : found->second.byIndex) {
    if (b) b->file = nullptr;
    b = nullptr;
  }
  gFiles.erase(found);
  gLastCache = nullptr;
  gLastFile = nullptr;
}
