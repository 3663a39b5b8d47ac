/*
 * Formatted dump text gathers in a fixed buffer and reaches the stream in whole blocks. Reserve
 * flushes to make room, formatters write straight into the buffer, and Commit takes what they
 * wrote. count_ grows with every character appended, even when the stream is null.
 */
#include "vttb/dump_out.h"

#include <cstring>

#include "access/hex.h"

char* TabDumpOut::Reserve(size_t n) {
  // n is at most kSize, so after a flush the room always suffices.
  if (kSize - used_ < n) Flush();
  return buf_ + used_;
}

void TabDumpOut::Commit(char* end) {
  size_t n = static_cast<size_t>(end - (buf_ + used_));
  used_ += n;
  count_ += n;
}

void TabDumpOut::PutLong(const char* s, size_t n) {
  Flush();
  // A text larger than the whole buffer skips it and goes straight to the stream.
  if (n > kSize) {
    if (out_) std::fwrite(s, 1, n, out_);
    count_ += n;
    return;
  }
  std::memcpy(buf_ + used_, s, n);
  used_ += n;
  count_ += n;
}

void TabDumpOut::Hex(uint32_t v, int digits) {
  char* p = Reserve(16);
  Commit(AppendHex(p, v, digits));
}

void TabDumpOut::HexBytes(const uint8_t* bytes, size_t n) {
  while (n) {
    // Chunks of 1024 bytes need 3072 characters, well within Reserve's limit.
    size_t chunk = n < 1024 ? n : 1024;
    char* p = Reserve(3 * chunk);
    Commit(AppendHexBytes(p, bytes, chunk));
    bytes += chunk;
    n -= chunk;
  }
}

void TabDumpOut::Dec(int64_t v, int width) {
  char* p = Reserve(48);
  // Subtracting in unsigned arithmetic gives the magnitude even for the smallest int64_t, where
  // negating v would overflow.
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag);
  // The sign uses one place of the width: v = -5, width 3 prints "-05".
  if (v < 0) {
    *p++ = '-';
    width--;
  }
  for (int i = n; i < width && i < 24; i++) *p++ = '0';
  while (n) *p++ = digits[--n];
  Commit(p);
}

void TabDumpOut::Quoted(const char* text) {
  Put("'", 1);
  Put(text);
  Put("'", 1);
}

void TabDumpOut::Flush() {
  if (used_ && out_) std::fwrite(buf_, 1, used_, out_);
  used_ = 0;
}

std::string TabRule(int n) { return std::string(static_cast<size_t>(n), '-') + "\n"; }

std::string TabOpening(const char* head, int width) {
  std::string s(head);
  if (s.size() < static_cast<size_t>(width)) s.append(static_cast<size_t>(width) - s.size(), '-');
  return s + "\n";
}
