/*
 * Out-of-line pieces of DumpOut and the text helpers of the sections. Numbers are formatted into
 * room taken with Reserve and counted with Commit. A text longer than the buffer, or a printf
 * piece too long for its free room, goes to the stream after a flush, so the stream keeps the
 * calls' order. Every piece adds what it emits to count_, also when the stream is null.
 */
#include "access/dump_out.h"

#include <cstdarg>
#include <cstring>

#include "access/hex.h"

void DumpOut::PutLong(const char* s, size_t n) {
  Flush();
  if (out_) std::fwrite(s, 1, n, out_);
  count_ += n;
}

void DumpOut::Put(const char* s) { Put(s, std::strlen(s)); }

void DumpOut::Hex(uint32_t v, int digits) {
  char* at = Reserve(16 + static_cast<size_t>(digits > 0 ? digits : 0));
  Commit(AppendHex(at, v, digits));
}

void DumpOut::HexBytes(const uint8_t* bytes, size_t n) {
  while (n) {
    size_t chunk = n < 1024 ? n : 1024;
    char* at = Reserve(3 * chunk);
    Commit(AppendHexBytes(at, bytes, chunk));
    bytes += chunk;
    n -= chunk;
  }
}

char* AppendDecimal(char* p, int64_t v, int width) {
  // Negated in unsigned arithmetic, so the most negative value has a magnitude too.
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  // The digits backwards, two at a time.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[24];
  int n = 0;
  // For 1234 the pair 34 is stored as 4, 3, then 12 as 2, 1; read back from the end they give
  // 1234.
  while (mag >= 100) {
    const char* pair = kPairs + 2 * (mag % 100);
    digits[n++] = pair[1];
    digits[n++] = pair[0];
    mag /= 100;
  }
  if (mag >= 10) {
    digits[n++] = kPairs[2 * mag + 1];
    digits[n++] = kPairs[2 * mag];
  } else {
    digits[n++] = static_cast<char>('0' + mag);
  }
  if (v < 0) {
    *p++ = '-';
    // The sign takes one character of the width: -5 at width 3 gives -05.
    width--;
  }
  // Padding and digits together stop at 24, so with the sign the 48 characters reserved by Dec
  // always suffice.
  for (int i = n; i < width && i < 24; i++) *p++ = '0';
  while (n) *p++ = digits[--n];
  return p;
}

void DumpOut::Dec(int64_t v, int width) { Commit(AppendDecimal(Reserve(48), v, width)); }

void DumpOut::Quoted(const char* text) {
  Put("'", 1);
  Put(text);
  Put("'", 1);
}

void DumpOut::Quoted(const char* text, size_t n) {
  Put("'", 1);
  Put(text, n);
  Put("'", 1);
}

void DumpOut::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char* at = Reserve(1024);
  size_t room = kSize - used_;
  // The first call uses up args; again keeps a copy for the second try on the stream.
  int n = std::vsnprintf(at, room, format, args);
  if (n >= 0 && static_cast<size_t>(n) < room) {
    Commit(at + n);
  } else if (n >= 0) {
    // Longer than the buffer's free room: straight to the stream.
    Flush();
    if (out_) std::vfprintf(out_, format, again);
    count_ += static_cast<uint64_t>(n);
  }
  va_end(again);
  va_end(args);
}

void DumpOut::Flush() {
  if (used_ && out_) std::fwrite(buf_, 1, used_, out_);
  used_ = 0;
}

const char* Dashes(int n) {
  static const char kDashes[] =
      "--------------------------------------------------------------------------------------------------------------"
      "------------------";
  constexpr int kMax = sizeof(kDashes) - 1;
  if (n < 0) n = 0;
  if (n > kMax) n = kMax;
  // A suffix of the one string gives n dashes with their terminating NUL, without a copy.
  return kDashes + (kMax - n);
}

std::string Rule(int n) { return std::string(static_cast<size_t>(n), '-') + "\n"; }

std::string Opening(const char* head, int width) {
  std::string s(head);
  if (s.size() < static_cast<size_t>(width)) s.append(static_cast<size_t>(width) - s.size(), '-');
  return s + "\n";
}
