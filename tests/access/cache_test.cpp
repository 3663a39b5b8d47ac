#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "access/block_store.h"
#include "access/cache.h"
#include "access/open_file.h"
#include "access/reads.h"
#include "support/open_file.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

writer::Bytes Pattern(size_t n) {
  writer::Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(i * 131 + 7);
  return b;
}

uint32_t U32At(const writer::Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(CacheRegistry, GrowsToTheDescriptorAndForgetsFreedCaches) {
  EXPECT_EQ(CacheNew(-1), nullptr);
  int fd = gCacheCount + 5;  // beyond the registry, whatever earlier tests left in it
  FileCache* cache = CacheNew(fd);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(gCacheCount, fd + 1);
  for (int d = fd - 5; d < fd; d++) EXPECT_EQ(CacheGet(d, 1), nullptr) << d;
  EXPECT_EQ(CacheGet(fd, 0), &cache->slots[0]);
  EXPECT_EQ(CacheGet(fd, 1), &cache->slots[1]);
  EXPECT_EQ(CacheGet(fd, 2), nullptr);
  EXPECT_EQ(CacheGet(fd + 1, 0), nullptr);
  EXPECT_EQ(CacheGet(-1, 0), nullptr);
  EXPECT_EQ(cache->slots[1].valid, 0);
  EXPECT_EQ(cache->slots[1].first, 0u);
  EXPECT_EQ(cache->slots[1].last, 0u);

  // A second cache for the descriptor replaces the first in the registry.
  FileCache* second = CacheNew(fd);
  EXPECT_EQ(CacheGet(fd, 1), &second->slots[1]);
  CacheFree(cache);  // no longer registered: the newer entry stays
  EXPECT_EQ(CacheGet(fd, 1), &second->slots[1]);
  CacheFree(second);
  EXPECT_EQ(CacheGet(fd, 1), nullptr);
  CacheFree(nullptr);
}

TEST(CacheValidate, KeepsItsWindowAndRefillsFromTheRequestedOffset) {
  writer::Bytes data = Pattern(40000);
  OpenFile f(data);
  CacheSlot* slot = f.Slot(1);
  uint32_t v = 0;
  CaptureStderr();

  ASSERT_EQ(GetU32Addr(f.Fd(), 0, &v), 1);
  EXPECT_EQ(slot->first, 0u);
  EXPECT_EQ(slot->last, 32767u);
  ASSERT_EQ(GetU32Addr(f.Fd(), 32764, &v), 1);  // last four bytes of the window: a hit
  EXPECT_EQ(v, U32At(data, 32764));
  EXPECT_EQ(slot->first, 0u);
  ASSERT_EQ(GetU32Addr(f.Fd(), 32767, &v), 1);  // one byte beyond: refilled from 32767
  EXPECT_EQ(v, U32At(data, 32767));
  EXPECT_EQ(slot->first, 32767u);
  EXPECT_EQ(slot->last, 39999u);
  // Before the window, where the file's blocks in memory hold the bytes:
  // they are taken from there and the window stays.
  ASSERT_EQ(GetU32Addr(f.Fd(), 100, &v), 1);
  EXPECT_EQ(v, U32At(data, 100));
  EXPECT_EQ(slot->first, 32767u);
  EXPECT_EQ(slot->last, 39999u);
  // Where no block holds them (a read across two blocks), refilled from the
  // requested offset, not aligned.
  ASSERT_EQ(GetU32Addr(f.Fd(), 8190, &v), 1);
  EXPECT_EQ(v, U32At(data, 8190));
  EXPECT_EQ(slot->first, 8190u);
  EXPECT_EQ(slot->last, 39999u);
  // Slot 0 is not touched by byte reads.
  EXPECT_EQ(f.Slot(0)->valid, 0);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(CacheValidate, ReadAtTheEndOfTheFileWarnsEmptiesTheSlotAndFails) {
  writer::Bytes data = Pattern(40000);
  OpenFile f(data);
  CacheSlot* slot = f.Slot(1);
  uint8_t b = 0xAA;
  ASSERT_EQ(GetU8Addr(f.Fd(), 5, &b), 1);

  CaptureStderr();
  EXPECT_EQ(GetU8Addr(f.Fd(), 40000, &b), 0);
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=9c40) returned ERROR!\n");
  EXPECT_EQ(b, 0);
  EXPECT_EQ(slot->valid, 0);
  EXPECT_EQ(slot->first, 0u);
  EXPECT_EQ(slot->last, 0u);
  for (uint8_t byte : slot->buf) ASSERT_EQ(byte, 0);

  CaptureStderr();
  EXPECT_EQ(GetU8Addr(f.Fd(), 39999, &b), 1);
  EXPECT_EQ(b, data[39999]);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(CacheValidate, BytesPastTheEndReadAsZeroNeverAsStaleWindowBytes) {
  writer::Bytes data(40000, 0xFF);
  OpenFile f(data);
  uint32_t v = 0;
  double d = 1.5;
  CaptureStderr();
  ASSERT_EQ(GetU32Addr(f.Fd(), 0, &v), 1);  // window full of 0xFF
  EXPECT_EQ(GetU32Addr(f.Fd(), 39998, &v), 1);
  EXPECT_EQ(v, 0x0000FFFFu);
  EXPECT_EQ(GetF8Addr(f.Fd(), 39999, &d), 1);
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  EXPECT_EQ(bits, 0xFFu);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(CacheValidate, RequestLargerThanTheWindowWarnsAndIsReadDirectly) {
  writer::Bytes data = Pattern(40000);
  OpenFile f(data);
  std::vector<uint8_t> buf(40010, 0xEE);

  CaptureStderr();
  EXPECT_EQ(GetBytesAddr(f.Fd(), 0, buf.data(), 40000), 40000);
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): cache too small: have: 32768, need 40000\n");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
  EXPECT_EQ(buf[40000], 0xEE);

  CaptureStderr();
  EXPECT_EQ(GetBytesAddr(f.Fd(), 5, buf.data(), 40000), 40000);  // runs 5 bytes past the end
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): cache too small: have: 32768, need 40000\n");
  EXPECT_TRUE(std::equal(data.begin() + 5, data.end(), buf.begin()));
  for (size_t i = 39995; i < 40000; i++) EXPECT_EQ(buf[i], 0) << i;
  EXPECT_EQ(buf[40000], 0xEE);

  CaptureStderr();
  EXPECT_EQ(GetBytesAddr(f.Fd(), 40000, buf.data(), 32769), -1);
  EXPECT_EQ(GetCapturedStderr(),
            "WARNING: ReadCache(): cache too small: have: 32768, need 32769\n"
            "WARNING: ReadCache(): read (addr=9c40) returned ERROR!\n");
}

TEST(CacheValidate, NullSlotFails) {
  OpenFile f(Pattern(10));
  EXPECT_EQ(CacheValidate(f.Fd(), nullptr, 0, 1), 0);
}

TEST(GetBytesAddr, WithoutACacheReadsDirectlyAndRefusesNoAddress) {
  OpenFile f({'V', 'T', 'P'}, /*withCache=*/false);
  char buf[4] = {0, 0, 0, 0};
  EXPECT_EQ(GetBytesAddr(f.Fd(), 0, buf, 4), 3);
  EXPECT_EQ(std::string(buf, 3), "VTP");
  EXPECT_EQ(GetBytesAddr(f.Fd(), 3, buf, 4), 0);
  EXPECT_EQ(GetBytesAddr(f.Fd(), kNoAddress, buf, 1), -1);
  EXPECT_EQ(GetBytesAddr(-1, 0, buf, 1), -1);
}

TEST(GetBytesAddr, CopiesFromTheWindow) {
  writer::Bytes data = Pattern(100);
  OpenFile f(data);
  uint8_t buf[10];
  EXPECT_EQ(GetBytesAddr(f.Fd(), 90, buf, 10), 10);
  EXPECT_TRUE(std::equal(buf, buf + 10, data.begin() + 90));
  EXPECT_EQ(GetBytesAddr(f.Fd(), kNoAddress, buf, 1), -1);
}

// Lookups that jump about get ever shorter windows, walks that run on get
// them long again; a window always starts at the requested offset and holds
// every requested byte the file has.
TEST(CacheValidate, JumpsShortenTheWindowAndWalksLengthenIt) {
  writer::Bytes data = Pattern(300000);
  OpenFile f(data);
  CacheSlot* slot = f.Slot(1);
  struct Step {
    uint32_t addr;
    uint32_t len;
    uint32_t windowLen;  // last - first + 1 afterwards
  };
  const Step steps[] = {
      {0, 4, 32768},       {100000, 4, 16384}, {50000, 4, 8192}, {150000, 4, 4096}, {10000, 4, 2048},
      {120000, 4, 1024},   {60000, 4, 512},    {170000, 4, 256}, {20000, 4, 128},   {80000, 4, 64},
      {90000, 4, 64},      // no shorter than 64 bytes
      {90000 + 62, 4, 128},  // runs past the window: a walk doubles it
      {90000 + 62 + 128, 1, 256},
      {200000, 3000, 3000},  // a jump never reads less than is asked for
      {250000, 8, 128},      // the walks had brought jumps back to 256 bytes
      {299990, 8, 10},       // the file ends first
      {0, 4, 64},
  };
  std::vector<uint8_t> buf(4000);
  CaptureStderr();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.addr);
    ASSERT_EQ(GetBytesAddr(f.Fd(), s.addr, buf.data(), s.len), static_cast<long>(s.len));
    EXPECT_EQ(slot->first, s.addr);
    EXPECT_EQ(slot->last - slot->first + 1, s.windowLen);
    for (uint32_t i = 0; i < s.len; i++) {
      ASSERT_EQ(buf[i], s.addr + i < data.size() ? data[s.addr + i] : 0) << i;
    }
  }
  EXPECT_EQ(GetCapturedStderr(), "");
}

// Refills come from blocks of the file kept in memory; whatever the order
// of the jumps, over several files and more bytes than are kept, they give
// the file's bytes, and fail exactly where the file ends.
TEST(CacheValidate, RefillsGiveTheFileBytesWhereverTheyJump) {
  writer::Bytes a = Pattern(3 << 20);
  writer::Bytes b(1 << 20);
  for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>(i * 7 + 3);
  OpenFile fa(a);
  OpenFile fb(b);
  CacheSlot own{};  // a table's window of its own
  uint32_t seed = 12345;
  CaptureStderr();
  for (int k = 0; k < 20000; k++) {
    seed = seed * 1103515245u + 12345u;
    bool first = (seed >> 30) & 1;
    const writer::Bytes& data = first ? a : b;
    int fd = first ? fa.Fd() : fb.Fd();
    uint32_t at = (seed >> 4) % static_cast<uint32_t>(data.size() - 3);
    uint32_t v = 0;
    if (k % 3 == 0) {
      ASSERT_EQ(GetBitsAddr(fd, &own, at, 0, 32, &v), 1) << k;
    } else {
      ASSERT_EQ(GetU32Addr(fd, at, &v), 1) << k;
    }
    ASSERT_EQ(v, U32At(data, at)) << k << " at " << at;
  }
  uint8_t byte = 0;
  EXPECT_EQ(GetU8Addr(fb.Fd(), (1 << 20) - 1, &byte), 1);
  EXPECT_EQ(byte, b.back());
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  EXPECT_EQ(GetU8Addr(fb.Fd(), 1 << 20, &byte), 0);
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=100000) returned ERROR!\n");
}

// The blocks kept for a cache go with it: a cache made later at the same
// address (the allocator may hand it out again) reads its own file.
TEST(BlockStore, ForgetsTheBlocksOfADroppedCache) {
  OpenFile a(Pattern(20000), /*withCache=*/false);
  OpenFile b(writer::Bytes(20000, 0x5A), /*withCache=*/false);
  FileCache stand{};
  uint8_t buf[4] = {};
  ASSERT_EQ(BlockStoreRead(&stand, a.Fd(), 100, buf, 4), 4);
  EXPECT_EQ(U32At(writer::Bytes(buf, buf + 4), 0), U32At(Pattern(20000), 100));
  BlockStoreDrop(&stand);
  ASSERT_EQ(BlockStoreRead(&stand, b.Fd(), 100, buf, 4), 4);
  EXPECT_EQ(U32At(writer::Bytes(buf, buf + 4), 0), 0x5A5A5A5Au);
  BlockStoreDrop(&stand);
}

TEST(BlockStore, SecondDescriptorsReadTheBlocksOfTheFirst) {
  const writer::Bytes data = Pattern(20000);
  OpenFile a(data);
  FileCache* first = CacheOf(a.Fd());
  int fd = -1;
  FileCache* second = nullptr;
  ASSERT_TRUE(OpenSecondCachedFile(a.Path().c_str(), first, data.size(), &fd, &second));
  EXPECT_NE(fd, a.Fd());
  uint32_t v = 0;
  uint32_t avail = 0;
  ASSERT_EQ(GetU32Addr(a.Fd(), 100, &v), 1);
  EXPECT_NE(BlockStorePeek(second, 100, &avail), nullptr);  // read through the first
  ASSERT_EQ(GetU32Addr(fd, 12000, &v), 1);
  EXPECT_EQ(v, U32At(data, 12000));
  CloseCachedFile(fd, second);  // the blocks stay for the first
  EXPECT_NE(BlockStorePeek(first, 12000, &avail), nullptr);
  // A file that no longer has the size it had is not opened again.
  EXPECT_FALSE(OpenSecondCachedFile(a.Path().c_str(), first, data.size() + 1, &fd, &second));
  EXPECT_EQ(fd, -1);
}

TEST(CacheValidate, BytesAddedToTheFileAfterItsFirstReadAreRead) {
  writer::Bytes data = Pattern(10000);
  OpenFile f(data);
  uint8_t byte = 0;
  ASSERT_EQ(GetU8Addr(f.Fd(), 0, &byte), 1);
  FILE* grow = std::fopen(f.Path().c_str(), "ab");
  ASSERT_NE(grow, nullptr);
  std::fputs("more", grow);
  std::fclose(grow);
  ASSERT_EQ(GetU8Addr(f.Fd(), 10002, &byte), 1);
  EXPECT_EQ(byte, 'r');
}

}  // namespace
