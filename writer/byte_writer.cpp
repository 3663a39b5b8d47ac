/*
 * Appends little-endian integers, the raw bit patterns of doubles and 8- or 16-bit texts to one
 * growing byte vector. PutU16At and PutU32At patch bytes already written. BitWriter packs values
 * into bytes least significant bit first, and WriteFile stores a finished buffer.
 */
#include "writer/byte_writer.h"

#include <cstdio>
#include <cstring>

namespace writer {

namespace {

// Takes the lowest width bytes of v, lowest first, and drops higher bits: U16(0x12345) writes
// 0x45, then 0x23.
void PutLittleEndian(Bytes& b, uint64_t v, int width) {
  for (int i = 0; i < width; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

ByteWriter& ByteWriter::U8(uint32_t v) { PutLittleEndian(data_, v, 1); return *this; }
ByteWriter& ByteWriter::U16(uint32_t v) { PutLittleEndian(data_, v, 2); return *this; }
ByteWriter& ByteWriter::U24(uint32_t v) { PutLittleEndian(data_, v, 3); return *this; }
ByteWriter& ByteWriter::U32(uint32_t v) { PutLittleEndian(data_, v, 4); return *this; }

ByteWriter& ByteWriter::F64(double v) {
  uint64_t bits;
  // memcpy copies the double's bit pattern without a type-punning cast; its eight bytes then go
  // out low byte first like any integer.
  std::memcpy(&bits, &v, sizeof bits);
  PutLittleEndian(data_, bits, 8);
  return *this;
}

ByteWriter& ByteWriter::Raw(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); return *this; }
ByteWriter& ByteWriter::Raw(std::initializer_list<uint8_t> b) { data_.insert(data_.end(), b.begin(), b.end()); return *this; }

ByteWriter& ByteWriter::Raw(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  data_.insert(data_.end(), p, p + n);
  return *this;
}

ByteWriter& ByteWriter::Text(const std::string& s) { Chars(s); data_.push_back(0); return *this; }
ByteWriter& ByteWriter::Chars(const std::string& s) { data_.insert(data_.end(), s.begin(), s.end()); return *this; }

ByteWriter& ByteWriter::Text16(const std::string& s) {
  for (unsigned char c : s) U16(c);
  U16(0);
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t n) { data_.insert(data_.end(), n, 0); return *this; }

// A target at or behind the end leaves the data unchanged and never shrinks it.
ByteWriter& ByteWriter::PadTo(size_t offset) {
  if (offset > data_.size()) data_.resize(offset, 0);
  return *this;
}

void ByteWriter::PutU16At(size_t offset, uint32_t v) {
  // at() throws std::out_of_range when the field reaches past the written bytes, so a patch can
  // only overwrite, never extend.
  for (int i = 0; i < 2; i++) data_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

void ByteWriter::PutU32At(size_t offset, uint32_t v) {
  for (int i = 0; i < 4; i++) data_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

BitWriter& BitWriter::Put(uint32_t value, int width) {
  for (int i = 0; i < width; i++, bits_++) {
    // A new zero byte starts whenever the bit count reaches a multiple of eight. Example: Put(5,
    // 3) then Put(1, 1) gives the bits 1, 0, 1, 1, which is the byte 0x0D.
    if (bits_ % 8 == 0) data_.push_back(0);
    if ((value >> i) & 1u) data_.back() |= static_cast<uint8_t>(1u << (bits_ % 8));
  }
  return *this;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty buffer still creates an empty file. A failed close counts as a failure too, because
  // fclose flushes buffered bytes.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace writer
