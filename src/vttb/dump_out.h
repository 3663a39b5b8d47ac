// Output of the TAB dump's table walks: rows are assembled here with the
// table-driven hex formatter and reach the stream in large blocks, so that
// a national file's hundreds of thousands of rows cost a handful of writes
// rather than one formatted call per value. Whatever was appended reaches
// the stream before anything else is printed on it only once the buffer is
// flushed (or destroyed): print nothing else on the stream meanwhile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class TabDumpOut {
 public:
  // A null stream swallows everything (a side file that cannot be created).
  explicit TabDumpOut(FILE* out) : out_(out) {}
  ~TabDumpOut() { Flush(); }
  TabDumpOut(const TabDumpOut&) = delete;
  TabDumpOut& operator=(const TabDumpOut&) = delete;

  void Put(const char* s, size_t n) {
    if (n > kSize - used_) return PutLong(s, n);
    std::memcpy(buf_ + used_, s, n);
    used_ += n;
    count_ += n;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  // "%0*x" of v with the given minimum number of digits.
  void Hex(uint32_t v, int digits);
  // "%02x " of each byte.
  void HexBytes(const uint8_t* bytes, size_t n);
  // "%0*d" of v with the given minimum width (the sign counts).
  void Dec(int64_t v, int width = 0);
  // "'%s'" of a text.
  void Quoted(const char* text);
  void Flush();

  // Characters appended so far: the column counters count printed
  // characters from this.
  uint64_t Count() const { return count_; }

 private:
  void PutLong(const char* s, size_t n);
  // Room for n more characters (n at most kSize).
  char* Reserve(size_t n);
  void Commit(char* end);

  static constexpr size_t kSize = 1 << 14;  // a few of these live on the stack at once
  FILE* out_;
  size_t used_ = 0;
  uint64_t count_ = 0;
  char buf_[kSize];
};

// A line of n hyphens and its newline.
std::string TabRule(int n);
// The opening line of a section: head, then hyphens up to width
// characters, then the newline.
std::string TabOpening(const char* head, int width);
