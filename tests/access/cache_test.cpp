#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "access/cache.h"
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
  ASSERT_EQ(GetU32Addr(f.Fd(), 100, &v), 1);  // before the window: refilled, not aligned
  EXPECT_EQ(v, U32At(data, 100));
  EXPECT_EQ(slot->first, 100u);
  EXPECT_EQ(slot->last, 32867u);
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

}  // namespace
