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
#include <string>

class DumpOut {
 public:
  // A null stream swallows everything (a side file that cannot be created).
  explicit DumpOut(FILE* out) : out_(out) {}
  ~DumpOut() { Flush(); }
  DumpOut(const DumpOut&) = delete;
  DumpOut& operator=(const DumpOut&) = delete;

  void Put(const char* s, size_t n);
  void Put(const char* s);
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  // "%0*x" of v with the given minimum number of digits.
  void Hex(uint32_t v, int digits);
  // "%02x " of each byte.
  void HexBytes(const uint8_t* bytes, size_t n);
  // "%0*d" of v with the given minimum width (the sign counts).
  void Dec(int64_t v, int width = 0);
  // "'%s'" of a text.
  void Quoted(const char* text);
  // A printf-formatted piece.
  void Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void Flush();

  // Room for at least n more characters (n at most kSize); the characters
  // written there count once Commit is given their end.
  char* Reserve(size_t n);
  void Commit(const char* end);

  // Characters appended so far: column counters count printed characters.
  uint64_t Count() const { return count_; }

  // Room left before a piece forces a flush, and where the next character
  // goes: a caller that writes pieces there itself and commits them keeps
  // the flushes where its own calls would have made them, as long as every
  // piece finds the room its call reserves.
  size_t Room() const { return kSize - used_; }
  char* At() { return buf_ + used_; }

  static constexpr size_t kSize = 1 << 14;  // a few of these live on the stack at once

 private:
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
