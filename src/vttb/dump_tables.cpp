// Printers of the tables of values, names and references.
#include <cstring>

#include "access/reads.h"
#include "vttb/dump.h"
#include "vttb/dump_copy.h"
#include "access/dump_out.h"
#include "vttb/lookup.h"

namespace {

// Text of the name pool at byte offset off, or "INVALID" where the pool
// refuses the offset (as for the offset 0xffffffff of a reference 0).
const char* PoolText(TabCopy& pool, uint32_t off) {
  const char* text = pool.GetLine(off);
  return text ? text : "INVALID";
}

bool GetVal(VttbHandle* h, int t, uint32_t i, uint32_t* v) { return VtxbTabGetVal(h->fd, h->tabs, t, i, v) != 0; }

// "    %04x:  %06x --> ", the start of the rows of the reference tables.
void RowHead(DumpOut& o, uint32_t i, uint32_t v) {
  o.Put("    ", 4);
  o.Hex(i, 4);
  o.Put(":  ", 3);
  o.Hex(v, 6);
  o.Put(" --> ", 5);
}

// Calls row(i, v) for each element of table t from 0 on, up to the first
// value that cannot be read (and no further than the file's bits can hold).
template <class Row>
void WalkValues(VttbHandle* h, int t, Row row) {
  uint32_t limit = VttbWalkLimit(h, t);
  for (uint32_t i = 0; i < limit; i++) {
    uint32_t v;
    if (!GetVal(h, t, i, &v)) break;
    row(i, v);
  }
}

bool Printable(VttbHandle* h, int t) { return h && h->out && t >= 0 && t < kVttbTableCount; }

// Digits of a value of b bits under the generic printer's value format.
int ValueDigits(uint32_t b) {
  if (b <= 4) return 1;
  if (b <= 8) return 2;
  if (b <= 12) return 3;
  if (b <= 16) return 4;
  if (b <= 20) return 5;
  if (b <= 24) return 6;
  if (b <= 28) return 7;
  return 8;
}

// One step of a name chain: value index of a table; when that is readable,
// "%06x --> " with it. 1 and the value when readable.
bool ChainStep(TabCopy& tab, DumpOut& o, uint32_t index, uint32_t* v) {
  if (!tab.GetVal(index, v)) return false;
  o.Hex(*v, 6);
  o.Put(" --> ", 5);
  return true;
}

// Entry -> city (or PLZ) -> its name, for the rows of table 26.
void PrintChain(DumpOut& o, TabCopy& entryTab, TabCopy& nameTab, TabCopy& pool, uint32_t entry) {
  uint32_t a;
  uint32_t b;
  if (!ChainStep(entryTab, o, entry, &a)) return;
  if (a == 0 || !ChainStep(nameTab, o, a - 1, &b)) return;
  if (b == 0) return;
  o.Quoted(PoolText(pool, b - 1));
  o.Put(" ", 1);
}

}  // namespace

// The walks visit at most VttbWalkLimit elements: never more than the
// file's bits could hold, which ends the same walk at the same first
// unreadable value, but stops a table of width 0 (whose reads all succeed
// without reading anything) from running through billions of rows.

void VttbPrintTab(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  uint32_t b = VtxbTabBitsOrLen(h->tabs, t);
  if (VtxbTabElems(h->tabs, t) == 0 || b == 0) return;
  VttbPrintTabHeader(h, t);
  int digits = ValueDigits(b);
  uint32_t lo = 0xFFFFFFFFu;
  uint32_t hi = 0;
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
    o.Put("    ", 4);
    o.Hex(i, 4);
    o.Put(": ", 2);
    o.Hex(v, digits);
    o.Put("\n", 1);
  });
  o.Put("    ", 4);
  o.Put(Rule(40));
  o.Put("    Min1 = ");
  o.Hex(lo, digits);
  o.Put(", Max1 = ");
  o.Hex(hi, digits);
  o.Put("\n", 1);
}

void VttbPrintTab00(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  uint32_t addr = VtxbTabAddr(h->tabs, t);
  uint32_t elems = VtxbTabElems(h->tabs, t);
  uint32_t rel = 0;
  for (uint32_t i = 0; i < elems; i++) {
    // A text that cannot be read consumes nothing: the rows that follow
    // show the same offset and the empty text, as for any unreadable text.
    const char* text = nullptr;
    int used = GetLineAddr(h->fd, addr + rel, &text);
    o.Hex(i, 4);
    o.Put(":  ", 3);
    o.Hex(addr + rel, 6);
    o.Put("  ", 2);
    o.Hex(rel, 6);
    o.Put(": ", 2);
    o.Quoted(text);
    o.Put("\n", 1);
    rel += static_cast<uint32_t>(used);
  }
}

void VttbPrintBitNames(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy pool(h, kVttbNamePool);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    o.Put("    ", 4);
    o.Hex(i, 4);
    o.Put(":  ", 3);
    o.Hex(v, 4);
    o.Put("  -->  ", 7);
    o.Quoted(v != 0 ? PoolText(pool, v - 1) : "");
    o.Put("\n", 1);
  });
}

void VttbPrintTab10(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy pool(h, kVttbNamePool);
  TabCopy names(h, kVttbCityName);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    RowHead(o, i, v);
    const char* text = "";
    uint32_t w;
    if (v != 0 && names.GetVal(i, &w)) {
      o.Hex(w - 1, 6);
      o.Put(" = ", 3);
      text = PoolText(pool, w - 1);
    }
    o.Quoted(text);
    o.Put("\n", 1);
  });
  o.Put("\n", 1);
}

void VttbPrintTab20(VttbHandle* h, int t, int nameTab) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy pool(h, kVttbNamePool);
  TabCopy names(h, nameTab);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    RowHead(o, i, v);
    const char* text = "";
    uint32_t w;
    if (v != 0 && names.GetVal(v - 1, &w)) {
      o.Hex(w, 6);
      o.Put(" --> ", 5);
      if (w != 0) text = PoolText(pool, w - 1);
    }
    o.Quoted(text);
    o.Put("\n", 1);
  });
  o.Put("\n", 1);
}

void VttbPrintTab24(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy pool(h, kVttbNamePool);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    RowHead(o, i, v);
    o.Quoted(v != 0 ? PoolText(pool, v - 1) : "");
    o.Put("\n", 1);
  });
  o.Put("\n", 1);
}

void VttbPrintTab25(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    RowHead(o, i, v);
    // The type record is read as the address lookups read it: within its
    // record, and the empty text where it does not exist.
    char text[256];
    VttbTypeText(h, v, text, sizeof text);
    o.Quoted(text);
    o.Put("\n", 1);
  });
  o.Put("\n", 1);
}

void VttbPrintTab26(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy pool(h, kVttbNamePool);
  TabCopy cityOf(h, kVttbCityDetail);
  TabCopy cityName(h, kVttbCityName);
  TabCopy plzOf(h, kVttbPlzDetail);
  TabCopy plzName(h, kVttbPlzName);
  DumpOut o(h->out);
  WalkValues(h, t, [&](uint32_t i, uint32_t v) {
    RowHead(o, i, v);
    if (v != 0) {
      PrintChain(o, cityOf, cityName, pool, v - 1);
      PrintChain(o, plzOf, plzName, pool, v - 1);
    }
    o.Put("\n", 1);
  });
  o.Put("\n", 1);
}

void VttbPrintTab34(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  uint64_t addr = VtxbTabAddr(h->tabs, t);
  uint32_t recLen = VtxbTabBitsOrLen(h->tabs, t);
  uint32_t elems = VtxbTabElems(h->tabs, t);
  for (uint32_t i = 0; i < elems; i++) {
    o.Hex(i, 2);
    o.Put("  '", 3);
    // The record's text ends at its first NUL or with the record; it is read
    // a window at a time, so a record length from the file never sizes a
    // buffer. A record that cannot be read shows the empty text.
    uint64_t at = addr + static_cast<uint64_t>(i) * recLen;
    uint32_t left = recLen;
    while (left > 0 && at < 0xFFFFFFFFull) {
      uint8_t chunk[4096];
      uint32_t n = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
      if (at + n > 0xFFFFFFFFull) n = static_cast<uint32_t>(0xFFFFFFFFull - at);
      if (GetBytesAddr(h->fd, static_cast<uint32_t>(at), chunk, n) != static_cast<long>(n)) break;
      const void* nul = std::memchr(chunk, 0, n);
      size_t take = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - chunk) : n;
      o.Put(reinterpret_cast<const char*>(chunk), take);
      if (nul) break;
      at += n;
      left -= n;
    }
    o.Put("'\n", 2);
  }
}

void VttbPrintTab39(VttbHandle* h, int t) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  uint32_t limit = VttbWalkLimit(h, t);
  for (uint32_t i = 0; i < limit; i++) {
    uint32_t v;
    uint32_t flag;
    if (!GetVal(h, t, i, &v) || !GetVal(h, kVttbPoiMoreData, i, &flag)) break;
    o.Put("    ", 4);
    o.Hex(i, 4);
    o.Put(":  ", 3);
    o.Hex(v, 4);
    o.Put(", ", 2);
    o.Hex(flag, 0);
    o.Put("\n", 1);
  }
  o.Put("\n", 1);
}
