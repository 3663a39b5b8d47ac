#include "access/reads.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "access/print.h"
#include "platform/platform.h"

namespace {

// Read-ahead for the sequential reads, so that texts and numbers read unit by
// unit cost one system call per block rather than one per byte. It holds the
// bytes that follow the descriptor's logical position; anything that moves
// the position drops it.
constexpr uint32_t kReadAhead = 65536;

struct ReadAhead {
  std::vector<uint8_t> buf;
  uint32_t pos = 0;
  uint32_t end = 0;
};

// Per thread: only the thread that reads a descriptor unit by unit keeps
// read-ahead for it (the look-ahead threads, whose descriptors are their
// own, never do), and no thread resizes the list another one reads.
thread_local std::vector<std::unique_ptr<ReadAhead>> gReadAhead;

ReadAhead* ReadAheadFor(int fd) {
  if (fd >= static_cast<int>(gReadAhead.size())) gReadAhead.resize(static_cast<size_t>(fd) + 1);
  if (!gReadAhead[fd]) gReadAhead[fd] = std::make_unique<ReadAhead>();
  return gReadAhead[fd].get();
}

void DropReadAhead(int fd) {
  if (fd >= 0 && fd < static_cast<int>(gReadAhead.size()) && gReadAhead[fd]) {
    gReadAhead[fd]->pos = gReadAhead[fd]->end = 0;
  }
}

// A closed descriptor's number is reused by the next open: its buffer goes.
void ReleaseReadAhead(int fd) {
  if (fd >= 0 && fd < static_cast<int>(gReadAhead.size())) gReadAhead[fd].reset();
}

}  // namespace

int FileOpenRead(const char* path) {
  if (!path) return -1;
  int fd = PlatOpenRead(path);
  DropReadAhead(fd);
  return fd;
}

void FileClose(int fd) {
  if (fd < 0) return;
  ReleaseReadAhead(fd);
  PlatClose(fd);
}

long Read(int fd, void* buf, uint32_t len) {
  if (fd < 0) return -1;
  ReadAhead* ra = ReadAheadFor(fd);
  auto* dst = static_cast<uint8_t*>(buf);
  uint32_t done = 0;
  while (done < len) {
    if (ra->pos == ra->end) {
      if (len - done >= kReadAhead) {
        long r = PlatRead(fd, dst + done, len - done);
        if (r < 0) return done ? static_cast<long>(done) : -1;
        if (r == 0) break;
        done += static_cast<uint32_t>(r);
        continue;
      }
      if (ra->buf.empty()) ra->buf.resize(kReadAhead);
      long r = PlatRead(fd, ra->buf.data(), kReadAhead);
      if (r < 0) return done ? static_cast<long>(done) : -1;
      if (r == 0) break;
      ra->pos = 0;
      ra->end = static_cast<uint32_t>(r);
    }
    uint32_t take = ra->end - ra->pos;
    if (take > len - done) take = len - done;
    std::memcpy(dst + done, ra->buf.data() + ra->pos, take);
    ra->pos += take;
    done += take;
  }
  return static_cast<long>(done);
}

void SeekTo(int fd, uint32_t addr) {
  if (fd < 0) return;
  DropReadAhead(fd);
  PlatSeek(fd, addr);
}

long ReadAddr(int fd, uint32_t addr, void* buf, uint32_t len) {
  if (fd < 0) return -1;
  SeekTo(fd, addr);
  return PlatRead(fd, buf, len);
}

uint32_t ReadAddrFully(int fd, uint32_t addr, void* buf, uint32_t len) {
  if (fd < 0) return 0;
  auto* to = static_cast<uint8_t*>(buf);
  uint32_t done = 0;
  while (done < len) {
    long n = ReadAddr(fd, addr + done, to + done, len - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

long GetBytes(int fd, void* buf, uint32_t len) { return Read(fd, buf, len); }

long GetBytesAddr(int fd, uint32_t addr, void* buf, uint32_t len) {
  if (fd < 0 || addr == kNoAddress) return -1;
  CacheSlot* slot = CacheGet(fd, 1);
  if (!slot) return ReadAddr(fd, addr, buf, len);
  if (!CacheValidate(fd, slot, addr, len)) return -1;
  if (len > kCacheWindow) {
    // No window holds this much: read it directly, zeros past the end.
    long n = ReadAddr(fd, addr, buf, len);
    uint32_t got = n > 0 ? static_cast<uint32_t>(n) : 0;
    std::memset(static_cast<uint8_t*>(buf) + got, 0, len - got);
    return static_cast<long>(len);
  }
  std::memcpy(buf, slot->buf + (addr - slot->first), len);
  return static_cast<long>(len);
}

namespace {

uint32_t LittleEndian(const uint8_t* b, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; i--) v = (v << 8) | b[i];
  return v;
}

// Sequential read of exactly width bytes.
bool ReadExact(int fd, uint8_t* b, uint32_t width) {
  return fd >= 0 && Read(fd, b, width) == static_cast<long>(width);
}

// Pointer to width bytes at addr inside slot 1, or null.
const uint8_t* CachedBytes(int fd, uint32_t addr, uint32_t width) {
  if (fd < 0) return nullptr;
  CacheSlot* slot = CacheGet(fd, 1);
  if (!slot) return nullptr;
  if (!CacheHit(slot, addr, width)) {
    // Bytes that the file's blocks in memory hold whole are taken from
    // there: the window is for the walks, this read is a lookup.
    uint32_t avail = 0;
    const uint8_t* kept = CachePeek(fd, addr, &avail);
    if (kept && avail >= width) return kept;
  }
  if (!CacheValidate(fd, slot, addr, width)) return nullptr;
  return slot->buf + (addr - slot->first);
}

double DoubleFromLittleEndian(const uint8_t* b) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; i--) bits = (bits << 8) | b[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

int GetU8(int fd, uint8_t* out) {
  uint8_t b[1];
  *out = 0;
  if (!ReadExact(fd, b, 1)) return 0;
  *out = b[0];
  return 1;
}

int GetU16(int fd, uint16_t* out) {
  uint8_t b[2];
  *out = 0;
  if (!ReadExact(fd, b, 2)) return 0;
  *out = static_cast<uint16_t>(LittleEndian(b, 2));
  return 1;
}

int GetU24(int fd, uint32_t* out) {
  uint8_t b[3];
  *out = 0;
  if (!ReadExact(fd, b, 3)) return 0;
  *out = LittleEndian(b, 3);
  return 1;
}

int GetU32(int fd, uint32_t* out) {
  uint8_t b[4];
  *out = 0;
  if (!ReadExact(fd, b, 4)) return 0;
  *out = LittleEndian(b, 4);
  return 1;
}

int GetF8(int fd, double* out) {
  uint8_t b[8];
  if (!ReadExact(fd, b, 8)) return 0;
  *out = DoubleFromLittleEndian(b);
  return 1;
}

int GetU8Addr(int fd, uint32_t addr, uint8_t* out) {
  *out = 0;
  const uint8_t* b = CachedBytes(fd, addr, 1);
  if (!b) return 0;
  *out = b[0];
  return 1;
}

int GetU16Addr(int fd, uint32_t addr, uint16_t* out) {
  *out = 0;
  const uint8_t* b = CachedBytes(fd, addr, 2);
  if (!b) return 0;
  *out = static_cast<uint16_t>(LittleEndian(b, 2));
  return 1;
}

int GetU24Addr(int fd, uint32_t addr, uint32_t* out) {
  *out = 0;
  const uint8_t* b = CachedBytes(fd, addr, 3);
  if (!b) return 0;
  *out = LittleEndian(b, 3);
  return 1;
}

int GetU32Addr(int fd, uint32_t addr, uint32_t* out) {
  *out = 0;
  const uint8_t* b = CachedBytes(fd, addr, 4);
  if (!b) return 0;
  *out = LittleEndian(b, 4);
  return 1;
}

int GetF8Addr(int fd, uint32_t addr, double* out) {
  const uint8_t* b = CachedBytes(fd, addr, 8);
  if (!b) return 0;
  *out = DoubleFromLittleEndian(b);
  return 1;
}

int GetLineAddr(int fd, uint32_t addr, const char** textOut) {
  static thread_local char line[256];
  line[0] = 0;
  int count = 0;
  int stored = 0;
  CacheSlot* slot = fd >= 0 && addr != kNoAddress ? CacheGet(fd, 1) : nullptr;
  if (slot) {
    for (;;) {
      uint32_t at = addr + static_cast<uint32_t>(count);
      if (count > 0 && at == 0) break;  // ran past the last 32-bit offset
      // Take what the window (or, when the window is elsewhere, a block of
      // the file in memory) holds from here on in one go; bytes of a long
      // text beyond the first 255 are consumed but not stored.
      uint32_t avail = 0;
      const uint8_t* from = CacheHit(slot, at, 1) ? nullptr : CachePeek(fd, at, &avail);
      if (!from) {
        if (!CacheValidate(fd, slot, at, 1)) break;
        from = slot->buf + (at - slot->first);
        avail = slot->last - at + 1;
      }
      const void* nul = std::memchr(from, 0, avail);
      uint32_t take = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - from) + 1 : avail;
      uint32_t chars = nul ? take - 1 : take;
      for (uint32_t i = 0; i < chars && stored < 255; i++) line[stored++] = static_cast<char>(from[i]);
      // A text of more than 2 GiB without its NUL ends where the count would overflow.
      if (take > static_cast<uint32_t>(INT_MAX - count)) break;
      count += static_cast<int>(take);
      if (nul) break;
    }
  }
  line[stored] = 0;
  if (textOut) *textOut = line;
  return count;
}

int GetLine16(int fd, const char** textOut) {
  static thread_local char line[256];
  int count = 0;
  int stored = 0;
  ReadAhead* ra = fd >= 0 ? ReadAheadFor(fd) : nullptr;
  for (;;) {
    // Whole units already read ahead are taken straight from the buffer; a
    // unit split at its end goes through Read, which refills it.
    if (ra && ra->end - ra->pos >= 2) {
      const uint8_t* unit = ra->buf.data() + ra->pos;
      ra->pos += 2;
      count++;
      if (unit[0] == 0) break;
      if (stored < 255) line[stored++] = static_cast<char>(unit[0]);
      continue;
    }
    uint8_t unit[2];
    if (Read(fd, &unit[0], 1) != 1) break;
    if (Read(fd, &unit[1], 1) != 1) break;
    count++;
    if (unit[0] == 0) break;
    if (stored < 255) line[stored++] = static_cast<char>(unit[0]);
  }
  line[stored] = 0;
  if (textOut) *textOut = line;
  return count;
}

// The message of a bit read whose byte the slot could not be made to hold.
static void ComplainNotHeld(const CacheSlot* slot, uint32_t a) {
  if (CountComplaint()) {
    std::fprintf(stderr, "ERROR: GetBitsAddr(): byteAddr(%lu) not in [%lu..%lu]\n", AsULong(a), AsULong(slot->first),
                 AsULong(slot->last));
  }
}

int GetBitsAddr(int fd, CacheSlot* slot, uint32_t byteAddr, uint32_t bitOffset, int width, uint32_t* valueOut) {
  *valueOut = 0;
  // A negative descriptor fails quietly, also with a table's own slot.
  if (fd < 0 || width > 32) return -1;
  if (!slot) slot = CacheGet(fd, 0);
  if (!slot) return -1;
  // All the value's bytes at hand (the common case): taken in one go, from
  // the window or, when the window is elsewhere, from the file's blocks in
  // memory; else the window is brought in for the first byte as the
  // byte-by-byte way below would. Positions that wrap past 4 GiB take that
  // way, which wraps them as it always has.
  if (width > 0 && bitOffset <= UINT32_MAX - 31u) {
    const uint32_t a = byteAddr + bitOffset / 8;
    const uint32_t z = byteAddr + (bitOffset + static_cast<uint32_t>(width) - 1u) / 8;
    if (a >= byteAddr && z >= a) {
      const uint8_t* from = nullptr;
      uint32_t avail = 0;
      if (!CacheHit(slot, a, 1)) {
        from = CachePeek(fd, a, &avail);
        if (from && avail <= z - a) from = nullptr;  // the block ends first
        if (!from) {
          CacheValidate(fd, slot, a, 1);
          if (!CacheHolds(slot, a)) {
            ComplainNotHeld(slot, a);
            return -1;
          }
        }
      }
      if (!from && z <= slot->last) from = slot->buf + (a - slot->first);
      if (from) {
        uint64_t bytes = 0;
        for (uint32_t i = 0; i <= z - a; i++) bytes |= static_cast<uint64_t>(from[i]) << (8 * i);
        const uint64_t mask = (uint64_t{1} << width) - 1u;
        *valueOut = static_cast<uint32_t>((bytes >> (bitOffset % 8)) & mask);
        return 1;
      }
    }
  }
  uint32_t value = 0;
  // Bits are gathered byte by byte: every bit of a byte that was brought
  // into the window is a hit, so this reads exactly what a bitwise walk reads.
  for (int i = 0; i < width;) {
    uint32_t k = bitOffset + static_cast<uint32_t>(i);
    uint32_t a = byteAddr + k / 8;
    CacheValidate(fd, slot, a, 1);
    if (!CacheHolds(slot, a)) {
      ComplainNotHeld(slot, a);
      *valueOut = value;
      return -1;
    }
    int bit = static_cast<int>(k % 8);
    int take = 8 - bit;
    if (take > width - i) take = width - i;
    uint32_t bits = (static_cast<uint32_t>(slot->buf[a - slot->first]) >> bit) & ((1u << take) - 1u);
    value |= bits << i;
    i += take;
  }
  *valueOut = value;
  return 1;
}
