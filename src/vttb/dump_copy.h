// A table of the TAB file held in memory while the dump resolves references
// into it. The reference tables are printed in their own order, which jumps
// across the tables they lead to (streets of a city, names of streets);
// through the cache each such jump refills a 32 KiB window, so a national
// file's street lists would cost one window read per row. The copy answers
// exactly as the catalogue reads do and hands every read it cannot answer
// from memory (beyond the end of the file, the text pool's limit, a bit
// offset that wraps) to them, so the dump prints the same bytes and the
// same warnings either way.
#pragma once
#include <cstdint>

#include "vttb/vttb.h"

class TabCopy {
 public:
  // Copies the bytes of table t that lie inside the file; a table larger
  // than the copy limit, or one that cannot be copied, stays on the file.
  TabCopy(VttbHandle* handle, int t);
  ~TabCopy();
  TabCopy(const TabCopy&) = delete;
  TabCopy& operator=(const TabCopy&) = delete;

  // As VtxbTabGetVal of table t.
  int GetVal(uint32_t i, uint32_t* value);
  // As VtxbTabGetLine of table t: the text (until the next call) or null.
  const char* GetLine(uint32_t offset);

 private:
  VttbHandle* h_;
  int t_;
  uint32_t addr_;
  uint32_t elems_;
  uint32_t bitsOrLen_;
  uint8_t* bytes_ = nullptr;  // the table's first len_ bytes
  uint32_t len_ = 0;
  char line_[256];
};
