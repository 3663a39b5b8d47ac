// Output buffer of the dumps' listings: hex rows and table walks make up
// most of a dump, so their lines are assembled here with the table-driven
// hex formatter and reach the stream in large blocks, a handful of writes
// instead of one formatted call per value. Whatever was appended reaches the
// stream only when the buffer is flushed (or destroyed): print nothing else
// on the stream meanwhile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "access/hex.h"

// Appends v as "%0*d" with the given minimum width (the sign counts, at most
// 24 characters of padding and digits); returns the end.
char* AppendDecimal(char* dst, int64_t v, int width);

// A row that DumpOut::Row writes straight into its buffer: the pieces of
// DumpOut with the same bytes, without a room check per piece. A piece may
// write a few characters past its end (see AppendHexOver), into the room
// the row was given.
class DumpRow {
 public:
  DumpRow(char* at, uint64_t count) : start_(at), at_(at), count_(count) {}
  void Put(const char* s, size_t n) {
    std::memcpy(at_, s, n);
    at_ += n;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Hex(uint32_t v, int digits) { at_ = AppendHexOver(at_, v, digits); }
  void Hex(const HexCounter& v, int digits) { at_ = v.AppendOver(at_, digits); }
  void HexBytes(const uint8_t* bytes, size_t n) { at_ = AppendHexBytes(at_, bytes, n); }
  void Dec(int64_t v, int width = 0) { at_ = AppendDecimal(at_, v, width); }
  void Quoted(const char* text, size_t n) {
    *at_++ = '\'';
    Put(text, n);
    *at_++ = '\'';
  }
  void Quoted(const char* text) { Quoted(text, std::strlen(text)); }
  uint64_t Count() const { return count_ + static_cast<uint64_t>(at_ - start_); }
  char* End() const { return at_; }

 private:
  char* start_;
  char* at_;
  uint64_t count_;
};

class DumpOut {
 public:
  // A null stream swallows everything (a side file that cannot be created).
  explicit DumpOut(FILE* out) : out_(out) {}
  ~DumpOut() { Flush(); }
  DumpOut(const DumpOut&) = delete;
  DumpOut& operator=(const DumpOut&) = delete;

  void Put(const char* s, size_t n) {
    if (n > kSize) return PutLong(s, n);
    char* at = Reserve(n);
    std::memcpy(at, s, n);
    Commit(at + n);
  }
  void Put(const char* s);
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  // "%0*x" of v with the given minimum number of digits.
  void Hex(uint32_t v, int digits);
  void Hex(const HexCounter& v, int digits) { Hex(v.Value(), digits); }
  // "%02x " of each byte.
  void HexBytes(const uint8_t* bytes, size_t n);
  // "%0*d" of v with the given minimum width (the sign counts).
  void Dec(int64_t v, int width = 0);
  // "'%s'" of a text.
  void Quoted(const char* text);
  // The same of a text of n characters.
  void Quoted(const char* text, size_t n);
  // A printf-formatted piece.
  void Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void Flush();

  // Room for at least n more characters (n at most kSize); the characters
  // written there count once Commit is given their end.
  char* Reserve(size_t n) {
    if (kSize - used_ < n) Flush();
    return buf_ + used_;
  }
  void Commit(const char* end) {
    size_t n = static_cast<size_t>(end - (buf_ + used_));
    used_ += n;
    count_ += n;
  }

  // Characters appended so far: column counters count printed characters.
  uint64_t Count() const { return count_; }

  // Room left before a piece forces a flush, and where the next character
  // goes: a caller that writes pieces there itself and commits them keeps
  // the flushes where its own calls would have made them, as long as every
  // piece finds the room its call reserves.
  size_t Room() const { return kSize - used_; }
  char* At() { return buf_ + used_; }

  // Calls write(sink) once to append a row of at most `most` characters
  // (most + kRowSlack at most kSize), with sink a DumpRow straight into the
  // buffer when it has room for the whole row and all the slack, else this
  // DumpOut itself. A DumpRow writes at most 7 characters past the row.
  // Every piece of DumpOut reserves at most kRowSlack - 1 characters more
  // than it writes, so with that much room none of the row's pieces
  // would have flushed: the stream gets its blocks at the same characters
  // either way, and a warning printed on another stream during the row
  // (by a read it makes) lands among them where it always did when both
  // streams go to one place.
  template <class Write>
  void Row(size_t most, Write&& write) {
    if (kSize - used_ >= most + kRowSlack) {
      DumpRow row(buf_ + used_, count_);
      write(row);
      Commit(row.End());
    } else {
      write(*this);
    }
  }
  static constexpr size_t kRowSlack = 48;

  static constexpr size_t kSize = 1 << 14;  // a few of these live on the stack at once

 private:
  void PutLong(const char* s, size_t n);

  FILE* out_;
  size_t used_ = 0;
  uint64_t count_ = 0;
  char buf_[kSize];
};

// A rule of n dashes (n at most 128), without its newline.
const char* Dashes(int n);
// A line of n hyphens and its newline.
std::string Rule(int n);
// The opening line of a section: head, then hyphens up to width
// characters, then the newline.
std::string Opening(const char* head, int width);
