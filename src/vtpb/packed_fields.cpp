#include "vtpb/packed_fields.h"

#include <cstring>

#include "access/reads.h"

uint32_t PackedFieldReader::Read(int fd, uint32_t base, uint32_t width, uint32_t first, uint32_t count) {
  if (fd < 0 || width == 0 || width > 32 || count == 0 || count > kBlockFields) return 0;
  const uint64_t firstBit = static_cast<uint64_t>(first) * width;
  const uint64_t endBit = firstBit + static_cast<uint64_t>(count) * width;
  const uint64_t from = base + firstBit / 8;      // first byte of the first field
  const uint64_t to = base + (endBit + 7) / 8;    // past the last byte of the last field
  if (to > (uint64_t{1} << 32)) return 0;         // GetBitsAddr's offsets would wrap
  const uint32_t len = static_cast<uint32_t>(to - from);
  // Eight bytes of slack so that every field is taken with one 64-bit load.
  if (bytes_.size() < static_cast<size_t>(len) + 8) bytes_.resize(static_cast<size_t>(len) + 8);
  uint8_t* b = bytes_.data();
  const uint32_t got = ReadAddrFully(fd, static_cast<uint32_t>(from), b, len);
  std::memset(b + got, 0, bytes_.size() - got);
  const uint64_t fromBit = (from - base) * 8;
  const uint64_t mask = (uint64_t{1} << width) - 1;
  uint32_t k = 0;
  for (; k < count; k++) {
    const uint64_t bit = firstBit + static_cast<uint64_t>(k) * width - fromBit;
    const uint64_t at = bit / 8;
    const uint32_t shift = static_cast<uint32_t>(bit % 8);
    if (at + (shift + width + 7) / 8 > got) break;  // a byte of it is not in the file
    uint64_t word;
    std::memcpy(&word, b + at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    values_[k] = static_cast<uint32_t>((word >> shift) & mask);
  }
  return k;
}
