/*
 * Text helpers for fixed-size fields and dumps: a printable escape of control bytes in a buffer
 * per thread, a truncating NUL-padded copy, and a heap copy of a string.
 */
#include "access/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/alloc.h"

const char* AsciiString(const char* text) {
  static thread_local char out[512];
  constexpr size_t kMax = sizeof(out) - 1;
  size_t n = 0;
  // Appends only as much of s as still fits, so a token that reaches the 511-character limit is
  // cut partway, e.g. only "<s" of "<soh>".
  auto put = [&](const char* s, size_t len) {
    for (size_t i = 0; i < len && n < kMax; i++) out[n++] = s[i];
  };
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p && n < kMax; p++) {
    unsigned char c = *p;
    if (c == 0x01) {
      put("<soh>", 5);
    } else if (c == 0x02) {
      put("<stx>", 5);
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", c);
      put(hex, 4);
    } else {
      out[n++] = static_cast<char>(c);
    }
  }
  out[n] = 0;
  return out;
}

void StrnCpy(char* dst, const char* src, int size) {
  if (!dst || !src || size <= 0) return;
  dst[0] = 0;
  if (!*src || size <= 1) return;
  size_t len = std::strlen(src);
  size_t room = static_cast<size_t>(size - 1);
  size_t copy = len < room ? len : room;
  std::memcpy(dst, src, copy);
  // Zero-fills the rest of the field: a 3-character text in a size of 8 leaves bytes 3 to 7 NUL.
  std::memset(dst + copy, 0, room - copy);
  dst[size - 1] = 0;
}

char* DupText(const char* s) {
  if (!s) return nullptr;
  size_t len = std::strlen(s) + 1;
  char* copy = static_cast<char*>(std::malloc(len));
  // Null when s is null or malloc fails; the copy includes the terminator.
  if (copy) std::memcpy(copy, s, len);
  return copy;
}
