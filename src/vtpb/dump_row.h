// Rows of the POI dump assembled in place of DumpOut calls, with the same
// flushes. A listing reaches the stream in blocks of the DumpOut buffer; a
// warning printed on standard error in between lands among them where it
// always did when both streams go to one file, so a row made here flushes
// exactly where the calls it stands for flushed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "access/dump_out.h"

// What DumpOut::Printf reserves before it formats; its line stays in the
// buffer when shorter than the room left then.
constexpr size_t kPrintfRoom = 1024;

namespace dump_row {

// "%0*x" of v with at least digits digits (at most 8 characters).
inline char* Hex(char* at, uint32_t v, int digits) {
  if (digits > 0 && digits < 8 && v >> (4 * digits) == 0) {
    // The usual case: exactly digits digits.
    for (int i = digits - 1; i >= 0; i--, v >>= 4) at[i] = "0123456789abcdef"[v & 15];
    return at + digits;
  }
  int n = 1;
  while (n < 8 && (v >> (4 * n)) != 0) n++;
  for (int i = n; i < digits; i++) *at++ = '0';
  for (int i = n - 1; i >= 0; i--) *at++ = "0123456789abcdef"[(v >> (4 * i)) & 15];
  return at;
}

// "%0*d" of v with at least width characters (at most 20 of digits and sign).
inline char* Dec(char* at, int64_t v, int width) {
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (v < 0) {
    *at++ = '-';
    width--;
  }
  for (int i = n; i < width; i++) *at++ = '0';
  while (n) *at++ = digits[--n];
  return at;
}

}  // namespace dump_row

// A row written straight into the DumpOut buffer. Put and Hex stand for
// DumpOut::Put and DumpOut::Hex; Printf() opens a line that stands for one
// DumpOut::Printf call, made of the Add pieces that follow it. Every piece
// checks that its call would not have flushed (nor, for a Printf line, sent
// the line past the buffer); Done keeps the row when all of them passed.
// Otherwise nothing is kept and the caller prints the row with the calls
// themselves, which flush where they always did.
class ExactRow {
 public:
  explicit ExactRow(DumpOut& out) : out_(out), at_(out.At()), left_(out.Room()) {}
  ExactRow(const ExactRow&) = delete;
  ExactRow& operator=(const ExactRow&) = delete;

  ExactRow& Put(const char* s, size_t n) {
    if (n > left_) return Fail();
    Copy(s, n);
    return *this;
  }
  ExactRow& Put(const char* s) { return Put(s, std::strlen(s)); }
  ExactRow& Hex(uint32_t v, int digits) {
    if (16 + static_cast<size_t>(digits > 0 ? digits : 0) > left_ || digits > 8) return Fail();
    Advance(dump_row::Hex(at_, v, digits));
    return *this;
  }

  ExactRow& Printf() {
    if (left_ < kPrintfRoom) return Fail();
    return *this;
  }
  // Pieces of a Printf line: the line must end before the room that was
  // left when it began, so every piece leaves at least one character.
  ExactRow& Add(const char* s, size_t n) {
    if (n >= left_) return Fail();
    Copy(s, n);
    return *this;
  }
  ExactRow& Add(const char* s) { return Add(s, std::strlen(s)); }
  // A text field of N bytes: copied whole while the row has room for that,
  // then cut at its NUL. A field without its NUL is left to the caller.
  template <size_t N>
  ExactRow& AddField(const char (&field)[N]) {
    const size_t n = Length(field, N);
    if (n == N) return Fail();
    if (left_ <= N) return Add(field, n);
    std::memcpy(at_, field, N);
    at_ += n;
    left_ -= n;
    return *this;
  }
  ExactRow& AddChar(char c) { return Add(&c, 1); }
  ExactRow& AddHex(uint32_t v, int digits) {
    if (left_ <= 8 || digits > 8) return Fail();
    Advance(dump_row::Hex(at_, v, digits));
    return *this;
  }
  ExactRow& AddDec(int64_t v, int width) {
    if (left_ <= 24 || width > 20) return Fail();
    Advance(dump_row::Dec(at_, v, width));
    return *this;
  }

  // Keeps the row and returns true, or returns false and keeps nothing.
  bool Done() {
    if (!ok_) return false;
    out_.Commit(at_);
    return true;
  }

 private:
  static size_t Length(const char* s, size_t most) {
    const void* nul = std::memchr(s, 0, most);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : most;
  }
  void Copy(const char* s, size_t n) {
    std::memcpy(at_, s, n);
    at_ += n;
    left_ -= n;
  }
  void Advance(char* end) {
    left_ -= static_cast<size_t>(end - at_);
    at_ = end;
  }
  ExactRow& Fail() {
    ok_ = false;
    left_ = 0;
    return *this;
  }

  DumpOut& out_;
  char* at_;
  size_t left_;
  bool ok_ = true;
};

// One DumpOut::Printf line assembled in place: it takes the room Printf
// takes (flushing where Printf would) and is kept when shorter than that
// room. Done returns false, keeping nothing, for a longer line: the caller
// then prints it with Printf, which does with it what it always did.
class PrintfLine {
 public:
  explicit PrintfLine(DumpOut& out) : out_(out), at_(out.Reserve(kPrintfRoom)) {}
  PrintfLine(const PrintfLine&) = delete;
  PrintfLine& operator=(const PrintfLine&) = delete;

  PrintfLine& Add(const char* s) { return Add(s, std::strlen(s)); }
  PrintfLine& Add(const char* s, size_t n) {
    if (n > left_) return Fail();
    std::memcpy(at_, s, n);
    at_ += n;
    left_ -= n;
    return *this;
  }
  PrintfLine& AddChar(char c) { return Add(&c, 1); }
  PrintfLine& AddHex(uint32_t v, int digits) {
    if (left_ < 8 || digits > 8) return Fail();
    Advance(dump_row::Hex(at_, v, digits));
    return *this;
  }
  PrintfLine& AddDec(int64_t v, int width) {
    if (left_ < 24 || width > 20) return Fail();
    Advance(dump_row::Dec(at_, v, width));
    return *this;
  }

  bool Done() {
    if (!ok_) return false;
    out_.Commit(at_);
    return true;
  }

 private:
  void Advance(char* end) {
    left_ -= static_cast<size_t>(end - at_);
    at_ = end;
  }
  PrintfLine& Fail() {
    ok_ = false;
    left_ = 0;
    return *this;
  }

  DumpOut& out_;
  char* at_;
  size_t left_ = kPrintfRoom - 1;
  bool ok_ = true;
};
