// Output buffer of the POI dump's listings: the hex rows and table walks
// make up most of a dump, so their lines are assembled here with the
// table-driven hex formatter and handed to the report stream in large
// blocks. Whatever was appended reaches the stream before anything else is
// printed on it: flush (or destroy) the buffer first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A rule of n dashes (n at most 128), without its newline.
const char* Dashes(int n);

class DumpText {
 public:
  explicit DumpText(FILE* out) : out_(out) {}
  ~DumpText() { Flush(); }
  DumpText(const DumpText&) = delete;
  DumpText& operator=(const DumpText&) = delete;

  // Room for at least n more characters (n at most kSize).
  char* Reserve(size_t n) {
    if (kSize - used_ < n) Flush();
    return buf_ + used_;
  }
  // Marks the characters up to end, written after Reserve, as appended.
  void Commit(const char* end) { used_ = static_cast<size_t>(end - buf_); }

  void Put(const char* s, size_t n);
  void Put(const char* s);
  // "%0*x" of v with the given minimum number of digits.
  void Hex(uint32_t v, int digits);
  // "%02x " of each byte.
  void HexBytes(const uint8_t* bytes, size_t n);
  // A printf-formatted piece.
  void Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void Flush();

  static constexpr size_t kSize = 1 << 16;

 private:
  FILE* out_;
  size_t used_ = 0;
  char buf_[kSize];
};
