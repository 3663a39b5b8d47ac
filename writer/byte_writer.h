// Little-endian byte and bit builders for binary fixtures: the base of the
// writers of every file kind, used by the tests, the demo map set and the
// benchmarks alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace writer {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
 public:
  ByteWriter& U8(uint32_t v);
  ByteWriter& U16(uint32_t v);
  ByteWriter& U24(uint32_t v);
  ByteWriter& U32(uint32_t v);
  ByteWriter& F64(double v);
  ByteWriter& Raw(const Bytes& b);
  ByteWriter& Raw(std::initializer_list<uint8_t> b);
  ByteWriter& Raw(const void* data, size_t n);
  // 8-bit text and its NUL.
  ByteWriter& Text(const std::string& s);
  // 8-bit text without terminator (for fixed-width codes such as "GER").
  ByteWriter& Chars(const std::string& s);
  // 16-bit text: each byte as one unit (high byte 0), then a 0x0000 unit.
  ByteWriter& Text16(const std::string& s);
  ByteWriter& Zeros(size_t n);
  // Zero-fills up to offset (which must not lie behind the end).
  ByteWriter& PadTo(size_t offset);

  // Overwrite already written bytes, for fields whose value is known later.
  void PutU16At(size_t offset, uint32_t v);
  void PutU32At(size_t offset, uint32_t v);

  size_t Size() const { return data_.size(); }
  const Bytes& Data() const { return data_; }

 private:
  Bytes data_;
};

// Bit stream, least significant bit first, as the packed tables store it.
class BitWriter {
 public:
  BitWriter& Put(uint32_t value, int width);
  size_t BitCount() const { return bits_; }
  // The stream padded with zero bits to whole bytes.
  Bytes Data() const { return data_; }

 private:
  Bytes data_;
  size_t bits_ = 0;
};

// Writes bytes to path; false on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace writer
