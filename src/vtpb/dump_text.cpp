/*
 * Buffers the dump's text in a fixed kSize array and hands it to the stream in blocks. Callers
 * Reserve room, write into it and Commit the new end, and the Put, Hex, HexBytes and Printf
 * helpers follow that same pattern. Reserve flushes when the room asked for is not free, so text
 * reaches the stream in the order it was appended. Pieces too large for the buffer flush it first
 * and then go straight to the stream.
 */
#include "vtpb/dump_text.h"

#include <cstdarg>
#include <cstring>

#include "access/hex.h"

const char* Dashes(int n) {
  static const char kDashes[] =
      "--------------------------------------------------------------------------------------------------------------"
      "------------------";
  constexpr int kMax = sizeof(kDashes) - 1;
  if (n < 0) n = 0;
  if (n > kMax) n = kMax;
  // The pointer starts n characters before the string's end, so it reads as exactly n dashes:
  // Dashes(40) is kDashes + kMax - 40.
  return kDashes + (kMax - n);
}

void DumpText::Put(const char* s, size_t n) {
  if (n > kSize) {
    Flush();
    std::fwrite(s, 1, n, out_);
    return;
  }
  char* at = Reserve(n);
  std::memcpy(at, s, n);
  Commit(at + n);
}

void DumpText::Put(const char* s) { Put(s, std::strlen(s)); }

void DumpText::Hex(uint32_t v, int digits) {
  char* at = Reserve(16 + static_cast<size_t>(digits > 0 ? digits : 0));
  Commit(AppendHex(at, v, digits));
}

void DumpText::HexBytes(const uint8_t* bytes, size_t n) {
  while (n) {
    // Chunks of 1024 bytes need 3072 characters each, which keeps every Reserve within kSize.
    size_t chunk = n < 1024 ? n : 1024;
    char* at = Reserve(3 * chunk);
    Commit(AppendHexBytes(at, bytes, chunk));
    bytes += chunk;
    n -= chunk;
  }
}

void DumpText::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char* at = Reserve(1024);
  // The room is the whole free tail of the buffer, which may be more than the 1024 reserved, so
  // lines up to that length stay buffered.
  size_t room = kSize - used_;
  int n = std::vsnprintf(at, room, format, args);
  if (n >= 0 && static_cast<size_t>(n) < room) {
    Commit(at + n);
  } else if (n >= 0) {
    // Longer than the buffer's free room: straight to the stream.
    Flush();
    std::vfprintf(out_, format, again);
  }
  va_end(again);
  va_end(args);
}

void DumpText::Flush() {
  if (used_) std::fwrite(buf_, 1, used_, out_);
  used_ = 0;
}
