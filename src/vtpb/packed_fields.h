// Packed bit fields of table 14 (the address and name references) read in
// blocks: a walk over a sub-table's fields reads each block of its bytes
// once instead of one cached bit read per field.
#pragma once
#include <cstdint>
#include <vector>

class PackedFieldReader {
 public:
  // Fields per block: a block of 32-bit fields is 32 KiB.
  static constexpr uint32_t kBlockFields = 8192;

  // Reads fields first to first + count - 1 (count at most kBlockFields) of
  // width bits (1 to 32), packed least significant bit first from the byte
  // at base on, into Values(). Returns how many of them, from first on, have
  // every byte in the file: GetBitsAddr reads the same values for those and
  // prints nothing. The fields from there on are left to GetBitsAddr, whose
  // warnings tell that they are not in the file. Fields whose bytes would
  // pass the last 32-bit offset are never read here.
  uint32_t Read(int fd, uint32_t base, uint32_t width, uint32_t first, uint32_t count);
  const uint32_t* Values() const { return values_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t values_[kBlockFields];
};
