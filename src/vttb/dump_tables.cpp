// Printers of the tables of values, names and references.
#include <cstring>
#include <type_traits>

#include "access/reads.h"
#include "vttb/dump.h"
#include "vttb/dump_copy.h"
#include "access/dump_out.h"

namespace {

// A text and its length.
struct Text {
  const char* s;
  size_t n;
};

// Text of the name pool at byte offset off, or "INVALID" where the pool
// refuses the offset (as for the offset 0xffffffff of a reference 0).
Text PoolText(TabCopy& pool, uint32_t off) {
  size_t n = 0;
  const char* text = pool.GetText(off, &n);
  return text ? Text{text, n} : Text{"INVALID", 7};
}

// Rows of the reference tables: "    %04x:  %06x --> ", the longest
// reference (a text of 255 characters and its quotes) and the newline.
constexpr size_t kHeadMost = 4 + 8 + 3 + 8 + 5;
constexpr size_t kTextMost = 2 + 255;
constexpr size_t kRefMost = 8 + 5;

// "    %04x:  %06x --> ", the start of the rows of the reference tables;
// inlined into each row so that the row's write position stays in a
// register.
template <class Sink>
[[gnu::always_inline]] inline void RowHead(Sink& o, const HexCounter& i, uint32_t v) {
  o.Put("    ", 4);
  o.Hex(i, 4);
  o.Put(":  ", 3);
  o.Hex(v, 6);
  o.Put(" --> ", 5);
}

// Calls row(i, v) for each element of table t from 0 on, up to the first
// value that cannot be read (and no further than the file's bits can hold),
// with i the element's number. The values memory holds come from there; the
// first one that it does not, and any after it, are read from the file.
template <class Row>
void WalkValues(VttbHandle* h, TabWalk walk, int t, Row row) {
  uint32_t limit = VttbWalkLimit(h, t);
  HexCounter i(0);
  while (i.Value() < limit) {
    uint32_t n = walk.Span(i.Value());
    if (n == 0) break;
    uint32_t stop = n < limit - i.Value() ? i.Value() + n : limit;
    for (; i.Value() < stop; i.Next()) row(i, walk.At(i.Value()));
  }
  for (; i.Value() < limit; i.Next()) {
    uint32_t v;
    if (!VtxbTabGetVal(h->fd, h->tabs, t, i.Value(), &v)) break;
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

// The lookups of a name chain as the catalogue answers them, reading the
// file where the copies do not hold what is asked.
struct LiveLookups {
  bool Val(TabCopy& tab, uint32_t i, uint32_t* v) { return tab.GetVal(i, v) != 0; }
  Text Pool(TabCopy& pool, uint32_t off) { return PoolText(pool, off); }
};

// The same from the copies alone: where an answer would need a read,
// known turns false and the chain is left to LiveLookups.
struct HeldLookups {
  bool known = true;
  bool Val(TabCopy& tab, uint32_t i, uint32_t* v) {
    if (i < tab.Held()) {
      *v = tab.At(i);
      return true;
    }
    if (i >= tab.Elems()) return false;  // refused without a read
    known = false;
    return false;
  }
  Text Pool(TabCopy& pool, uint32_t off) {
    size_t n = 0;
    bool refused = false;
    const char* text = pool.HeldText(off, &n, &refused);
    if (text) return Text{text, n};
    if (!refused) known = false;
    return Text{"INVALID", 7};
  }
};

// One step of a name chain: value index of a table; when that is readable,
// "%06x --> " with it. 1 and the value when readable.
template <class Sink, class Lookups>
bool ChainStep(Lookups& lk, TabCopy& tab, Sink& o, uint32_t index, uint32_t* v) {
  if (!lk.Val(tab, index, v)) return false;
  o.Hex(*v, 6);
  o.Put(" --> ", 5);
  return true;
}

// Entry -> city (or PLZ) -> its name, for the rows of table 26.
constexpr size_t kChainMost = 2 * kRefMost + kTextMost + 1;
template <class Sink, class Lookups>
void PrintChain(Sink& o, Lookups& lk, TabCopy& entryTab, TabCopy& nameTab, TabCopy& pool, uint32_t entry) {
  uint32_t a;
  uint32_t b;
  if (!ChainStep(lk, entryTab, o, entry, &a)) return;
  if (a == 0 || !ChainStep(lk, nameTab, o, a - 1, &b)) return;
  if (b == 0) return;
  Text text = lk.Pool(pool, b - 1);
  o.Quoted(text.s, text.n);
  o.Put(" ", 1);
}

// As VttbTypeText(h, typeRef, buf, 256): the text of the type record
// typeRef - 1, read as the address lookups read it, within its record, and
// the empty text where the record does not exist.
struct TypeTexts {
  FileWindow& records;
  uint32_t addr;
  uint32_t elems;
  uint32_t recLen;
  TypeTexts(VttbHandle* h, FileWindow& window)
      : records(window),
        addr(VtxbTabAddr(h->tabs, kVttbTypeText)),
        elems(VtxbTabElems(h->tabs, kVttbTypeText)),
        recLen(VtxbTabBitsOrLen(h->tabs, kVttbTypeText)) {}
  Text Of(uint32_t typeRef) {
    if (typeRef == 0 || typeRef - 1 >= elems || recLen == 0) return Text{"", 0};
    uint64_t at = addr + static_cast<uint64_t>(typeRef - 1) * recLen;
    if (at >= 0xFFFFFFFFull) return Text{"", 0};
    Text text;
    records.GetLine(static_cast<uint32_t>(at), &text.s, &text.n);
    if (text.n > recLen) text.n = recLen;
    return text;
  }
};

}  // namespace

// The walks visit at most VttbWalkLimit elements: never more than the
// file's bits could hold, which ends the same walk at the same first
// unreadable value, but stops a table of width 0 (whose reads all succeed
// without reading anything) from running through billions of rows.
//
// Each row is written as one DumpOut::Row with the most it can print; the
// reads a row makes stay where they were among its pieces, so that any
// warning they print comes at the same point of the report.

void VttbPrintTab(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab(h, t, copies);
}

void VttbPrintTab(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  uint32_t b = VtxbTabBitsOrLen(h->tabs, t);
  if (VtxbTabElems(h->tabs, t) == 0 || b == 0) return;
  VttbPrintTabHeader(h, t);
  int digits = ValueDigits(b);
  uint32_t lo = 0xFFFFFFFFu;
  uint32_t hi = 0;
  DumpOut o(h->out);
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
    o.Row(4 + 8 + 2 + 8 + 1, [&](auto& s) {
      s.Put("    ", 4);
      s.Hex(i, 4);
      s.Put(": ", 2);
      s.Hex(v, digits);
      s.Put("\n", 1);
    });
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
  TabCopies copies(h);
  VttbPrintTab00(h, t, copies);
}

void VttbPrintTab00(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  FileWindow& pool = copies.Window(0);
  uint32_t addr = VtxbTabAddr(h->tabs, t);
  uint32_t elems = VtxbTabElems(h->tabs, t);
  uint32_t rel = 0;
  for (HexCounter i(0); i.Value() < elems; i.Next()) {
    // A text that cannot be read consumes nothing: the rows that follow
    // show the same offset and the empty text, as for any unreadable text.
    Text text;
    int used = pool.GetLine(addr + rel, &text.s, &text.n);
    o.Row(8 + 3 + 8 + 2 + 8 + 2 + kTextMost + 1, [&](auto& s) {
      s.Hex(i, 4);
      s.Put(":  ", 3);
      s.Hex(addr + rel, 6);
      s.Put("  ", 2);
      s.Hex(rel, 6);
      s.Put(": ", 2);
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
    rel += static_cast<uint32_t>(used);
  }
}

void VttbPrintBitNames(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintBitNames(h, t, copies);
}

void VttbPrintBitNames(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy& pool = copies.Of(kVttbNamePool);
  DumpOut o(h->out);
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(4 + 8 + 3 + 8 + 7 + kTextMost + 1, [&](auto& s) {
      s.Put("    ", 4);
      s.Hex(i, 4);
      s.Put(":  ", 3);
      s.Hex(v, 4);
      s.Put("  -->  ", 7);
      Text text = v != 0 ? PoolText(pool, v - 1) : Text{"", 0};
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
  });
}

void VttbPrintTab10(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab10(h, t, copies);
}

void VttbPrintTab10(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy& pool = copies.Of(kVttbNamePool);
  TabCopy& names = copies.Of(kVttbCityName);
  DumpOut o(h->out);
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(kHeadMost + 8 + 3 + kTextMost + 1, [&](auto& s) {
      RowHead(s, i, v);
      Text text{"", 0};
      uint32_t w;
      if (v != 0 && names.GetVal(i.Value(), &w)) {
        s.Hex(w - 1, 6);
        s.Put(" = ", 3);
        text = PoolText(pool, w - 1);
      }
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
  });
  o.Put("\n", 1);
}

void VttbPrintTab20(VttbHandle* h, int t, int nameTab) {
  TabCopies copies(h);
  VttbPrintTab20(h, t, nameTab, copies);
}

void VttbPrintTab20(VttbHandle* h, int t, int nameTab, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy& pool = copies.Of(kVttbNamePool);
  TabCopy& names = copies.Of(nameTab);
  DumpOut o(h->out);
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(kHeadMost + kRefMost + kTextMost + 1, [&](auto& s) {
      RowHead(s, i, v);
      Text text{"", 0};
      uint32_t w;
      if (v != 0 && names.GetVal(v - 1, &w)) {
        s.Hex(w, 6);
        s.Put(" --> ", 5);
        if (w != 0) text = PoolText(pool, w - 1);
      }
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
  });
  o.Put("\n", 1);
}

void VttbPrintTab24(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab24(h, t, copies);
}

void VttbPrintTab24(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy& pool = copies.Of(kVttbNamePool);
  DumpOut o(h->out);
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(kHeadMost + kTextMost + 1, [&](auto& s) {
      RowHead(s, i, v);
      Text text = v != 0 ? PoolText(pool, v - 1) : Text{"", 0};
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
  });
  o.Put("\n", 1);
}

void VttbPrintTab25(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab25(h, t, copies);
}

void VttbPrintTab25(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  TypeTexts types(h, copies.Window(1));
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(kHeadMost + kTextMost + 1, [&](auto& s) {
      RowHead(s, i, v);
      Text text = types.Of(v);
      s.Quoted(text.s, text.n);
      s.Put("\n", 1);
    });
  });
  o.Put("\n", 1);
}

void VttbPrintTab26(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab26(h, t, copies);
}

void VttbPrintTab26(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  TabCopy& pool = copies.Of(kVttbNamePool);
  TabCopy& cityOf = copies.Of(kVttbCityDetail);
  TabCopy& cityName = copies.Of(kVttbCityName);
  TabCopy& plzOf = copies.Of(kVttbPlzDetail);
  TabCopy& plzName = copies.Of(kVttbPlzName);
  DumpOut o(h->out);
  // Streets of one city follow each other with the same entry, whose
  // chains are printed once and copied while they repeat, where the copies
  // alone answer them.
  char memo[2 * kChainMost + 64];
  size_t memoLen = 0;
  bool memoKnown = false;
  uint32_t memoEntry = 0;
  WalkValues(h, copies.Walk(t, 0), t, [&](const HexCounter& i, uint32_t v) {
    o.Row(kHeadMost + 2 * kChainMost + 1, [&](auto& s) {
      RowHead(s, i, v);
      if (v != 0) {
        if constexpr (std::is_same<std::decay_t<decltype(s)>, DumpRow>::value) {
          if (v != memoEntry) {
            DumpRow m(memo, 0);
            HeldLookups held;
            PrintChain(m, held, cityOf, cityName, pool, v - 1);
            PrintChain(m, held, plzOf, plzName, pool, v - 1);
            memoLen = static_cast<size_t>(m.End() - memo);
            memoKnown = held.known;
            memoEntry = v;
          }
          if (memoKnown) {
            s.Put(memo, memoLen);
            s.Put("\n", 1);
            return;
          }
        }
        LiveLookups live;
        PrintChain(s, live, cityOf, cityName, pool, v - 1);
        PrintChain(s, live, plzOf, plzName, pool, v - 1);
      }
      s.Put("\n", 1);
    });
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
  TabCopies copies(h);
  VttbPrintTab39(h, t, copies);
}

void VttbPrintTab39(VttbHandle* h, int t, TabCopies& copies) {
  if (!Printable(h, t)) return;
  VttbPrintTabHeader(h, t);
  DumpOut o(h->out);
  TabWalk codes = copies.Walk(t, 0);
  TabWalk flags = copies.Walk(kVttbPoiMoreData, 1);
  auto row = [&](const HexCounter& i, uint32_t v, uint32_t flag) {
    o.Row(4 + 8 + 3 + 8 + 2 + 8 + 1, [&](auto& s) {
      s.Put("    ", 4);
      s.Hex(i, 4);
      s.Put(":  ", 3);
      s.Hex(v, 4);
      s.Put(", ", 2);
      s.Hex(flag, 0);
      s.Put("\n", 1);
    });
  };
  uint32_t limit = VttbWalkLimit(h, t);
  HexCounter i(0);
  while (i.Value() < limit) {
    uint32_t n = codes.Span(i.Value());
    uint32_t m = flags.Span(i.Value());
    if (m < n) n = m;
    if (n == 0) break;
    uint32_t stop = n < limit - i.Value() ? i.Value() + n : limit;
    for (; i.Value() < stop; i.Next()) row(i, codes.At(i.Value()), flags.At(i.Value()));
  }
  for (; i.Value() < limit; i.Next()) {
    uint32_t v;
    uint32_t flag;
    if (!VtxbTabGetVal(h->fd, h->tabs, t, i.Value(), &v) ||
        !VtxbTabGetVal(h->fd, h->tabs, kVttbPoiMoreData, i.Value(), &flag)) {
      break;
    }
    row(i, v, flag);
  }
  o.Put("\n", 1);
}
