// Printers of the street records (table 27) and the side files of their
// more-data blocks.
#include <cstring>

#include "access/reads.h"
#include "platform/platform.h"
#include "vttb/dump.h"
#include "vttb/dump_copy.h"
#include "access/dump_out.h"
#include "vttb/street.h"

namespace {

// A street line is broken after this many characters, before the next item.
constexpr uint64_t kStreetLineLimit = 8000;
// The continuation counts as printed characters, its newline included:
// the column goes on from 28.
const char kContinuation[] = "\n                      -->  ";
constexpr uint64_t kContinuationColumn = sizeof kContinuation - 1;

// The three side files; a file that cannot be created swallows its lines.
struct SideFiles {
  FILE* f[3];
  SideFiles() {
    const char* names[3] = {"tabStreet1.txt", "tabStreet2.txt", "tabStreet3.txt"};
    for (int k = 0; k < 3; k++) f[k] = PlatOpenTextOut(names[k]);
  }
  ~SideFiles() {
    for (FILE* file : f) {
      if (file) std::fclose(file);
    }
  }
  SideFiles(const SideFiles&) = delete;
  SideFiles& operator=(const SideFiles&) = delete;
};

// Longest block met for each pair of first bytes, b0 below 16.
struct LongestBlocks {
  int len[16][256];
  LongestBlocks() {
    for (auto& row : len) {
      for (int& l : row) l = -1;
    }
  }
  void Note(const uint8_t* block, int32_t blen) {
    if (blen < 1 || block[0] >= 16) return;
    int& l = len[block[0]][block[1]];
    if (blen > l) l = blen;
  }
  void Print(DumpOut& o) const {
    for (int b0 = 0; b0 < 16; b0++) {
      for (int b1 = 0; b1 < 256; b1++) {
        if (len[b0][b1] == -1) continue;
        o.Put("xa[0x");
        o.Hex(static_cast<uint32_t>(b0), 2);
        o.Put("][0x");
        o.Hex(static_cast<uint32_t>(b1), 2);
        o.Put("] = ");
        o.Dec(len[b0][b1]);
        o.Put("\n", 1);
      }
    }
  }
};

struct Range {
  uint32_t lo = 0xFFFFFFFFu;
  uint32_t hi = 0;
  void Note(uint32_t v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
};

// The tables that tell whether an item is a POI of the street and whether
// it carries a block. The items of a street name POIs from anywhere in the
// POI range, so these are looked up at random: from copies.
struct PoiTables {
  uint64_t oneStreetCodes;  // the counts that VttbCodeStreetCount reads
  uint64_t twoStreetCodes;
  uint64_t threeStreetCodes;
  TabCopy& codes;
  TabCopy& flags;
  TabCopy* two[2];
  TabCopy* three[3];
  explicit PoiTables(VttbHandle* h, TabCopies& copies)
      : oneStreetCodes(VtxbTabElems(h->tabs, kVttbStreetRecord)),
        twoStreetCodes(VtxbTabElems(h->tabs, kVttbTwoStreet1)),
        threeStreetCodes(VtxbTabElems(h->tabs, kVttbThreeStreet1)),
        codes(copies.Of(kVttbPoiStreetCode)),
        flags(copies.Of(kVttbPoiMoreData)),
        two{&copies.Of(kVttbTwoStreet1), &copies.Of(kVttbTwoStreet2)},
        three{&copies.Of(kVttbThreeStreet1), &copies.Of(kVttbThreeStreet2), &copies.Of(kVttbThreeStreet3)} {}

  // The items of a record name POIs at random: their codes are fetched
  // into the processor's cache some streets ahead of them, so that the
  // waits for memory overlap. Only items at the record's 3-byte steps are
  // looked at, and nothing is answered from what is fetched.
  void PrefetchCodes(const uint8_t* record, uint32_t len) const {
    for (uint32_t at = 0; at + 3 <= len; at += 3) {
      uint32_t u = static_cast<uint32_t>(record[at]) | static_cast<uint32_t>(record[at + 1]) << 8 |
                   static_cast<uint32_t>(record[at + 2]) << 16;
      if (u != 0 && u < kVttbContextNone) codes.Prefetch(u - 1);
    }
  }

  // As VttbCodeStreetCount, with the counts read once.
  int CodeStreetCount(uint32_t code, uint32_t* k) const {
    return VttbCodeStreetCountOf(oneStreetCodes, twoStreetCodes, threeStreetCodes, code, k);
  }

  // As VttbVerifyPOI: 1 when the street code of POI poiNr names the street.
  bool Verify(uint32_t poiNr, uint32_t streetIdx) {
    uint32_t code;
    if (poiNr == 0 || !codes.GetVal(poiNr - 1, &code)) return false;
    uint32_t k = 0;
    int count = CodeStreetCount(code, &k);
    if (count == 1) return k == streetIdx;
    for (int j = 0; j < count; j++) {
      TabCopy& tab = count == 2 ? *two[j] : *three[j];
      uint32_t v;
      if (tab.GetVal(k, &v) && v != 0 && v - 1 == streetIdx) return true;
    }
    return false;
  }
};

// Bytes of a block that the printers show: never more than the buffer has.
size_t Shown(int32_t blen) {
  if (blen <= 0) return 0;
  return blen < kVttbMoreDataSize ? static_cast<size_t>(blen) : static_cast<size_t>(kVttbMoreDataSize);
}

// The street whose items' codes are fetched, this many streets ahead.
constexpr uint32_t kCodesAhead = 7;
// Records of up to this many bytes are looked at ahead.
constexpr uint32_t kLookAhead = 4096;

// Record k of n where the walk and the window hold it already, records
// ending with the table's last value excluded.
bool RecordAhead(const TabWalk& starts, const FileWindow& area, uint32_t base, uint32_t n, uint64_t k,
                 const uint8_t** record, uint32_t* len) {
  uint32_t start;
  uint32_t end;
  if (k + 1 >= n || !starts.Peek(static_cast<uint32_t>(k), &start) ||
      !starts.Peek(static_cast<uint32_t>(k + 1), &end) || end <= start || end - start > kLookAhead) {
    return false;
  }
  *len = end - start;
  *record = area.Held(base + start, *len);
  return *record != nullptr;
}

// The most an item prints: the continuation, the item, its mark and its
// block.
constexpr size_t kItemMost = (sizeof kContinuation - 1) + 8 + 4 + 3 * kVttbMoreDataSize + 1;

}  // namespace

void VttbDumpStreet(VttbHandle* h, uint32_t streetIdx) {
  if (!h || !h->out) return;
  VttbStreet* street = VttbStreetData(h, streetIdx, kVttbAllPois);
  if (!street) return;
  DumpOut o(h->out);
  o.Hex(streetIdx, 6);
  o.Put(": ", 2);
  for (uint32_t k = 0; k < street->count; k++) {
    const VttbStreetPoi& p = street->pois[k];
    o.Hex(p.poiNr, 4);
    o.Put("(", 1);
    o.Hex(p.cityPlz, 6);
    o.Put(")[", 2);
    o.HexBytes(p.moreData, Shown(p.moreLen));
    o.Put("] ", 2);
  }
  o.Put("\n", 1);
  VttbStreetFree(street);
}

void VttbPrintTab27(VttbHandle* h, int t) {
  TabCopies copies(h);
  VttbPrintTab27(h, t, copies);
}

void VttbPrintTab27(VttbHandle* h, int t, TabCopies& copies) {
  if (!h || !h->out || t < 0 || t >= kVttbTableCount) return;
  LongestBlocks longest;
  SideFiles side;
  VttbPrintTabHeader(h, t);
  uint32_t n = VtxbTabElems(h->tabs, t);
  uint32_t base = VtxbTabAddr(h->tabs, kVttbStreetArea);
  const uint32_t samples[] = {0, 1, 2, 5};
  for (uint32_t s : samples) VttbDumpStreet(h, s);

  Range contexts;  // lo1, hi1
  Range pois;      // lo2, hi2
  {
    TabWalk starts = copies.Walk(t, 0);
    FileWindow& area = copies.Window(1);
    PoiTables poiTabs(h, copies);
    DumpOut o(h->out);
    DumpOut side1(side.f[0]);
    DumpOut side2(side.f[1]);
    uint32_t limit = VttbWalkLimit(h, t);
    HexCounter row(0);  // j
    for (uint32_t j = 0; j < limit; j++, row.Next()) {
      uint32_t start;
      if (!starts.GetVal(j, &start)) break;
      // The last record ends with the street data area, whose length the
      // bits-or-length of table 50 gives here.
      uint32_t end;
      if (static_cast<uint64_t>(j) + 1 < n) {
        if (!starts.GetVal(j + 1, &end)) break;
      } else {
        end = VtxbTabBitsOrLen(h->tabs, kVttbStreetArea);
      }
      int32_t len = static_cast<int32_t>(end - start);
      uint32_t recAddr = base + start;
      // Records ahead are looked at where the window holds them already.
      const uint8_t* record;
      uint32_t recordLen;
      if (RecordAhead(starts, area, base, n, static_cast<uint64_t>(j) + kCodesAhead, &record, &recordLen)) {
        poiTabs.PrefetchCodes(record, recordLen);
      }

      uint64_t lineStart = o.Count();
      o.Row(8 + 3 + 8 + 1 + 11 + 8, [&](auto& s) {
        s.Hex(row, 4);
        s.Put(":  ", 3);
        s.Hex(start, 8);
        s.Put("(", 1);
        s.Dec(len, 3);
        s.Put(")  -->  ", 8);
      });
      uint32_t pos = 0;
      auto item = [&](auto& s) {
        uint32_t u;
        area.GetU24(recAddr + pos, &u);  // an unreadable item reads as 0
        pos += 3;
        if (s.Count() - lineStart > kStreetLineLimit) {
          s.Put(kContinuation, sizeof kContinuation - 1);
          lineStart = s.Count() - kContinuationColumn;
        }
        s.Hex(u, 6);
        if (u >= kVttbContextNone) {
          contexts.Note(u);
          s.Put("(*) ", 4);
          return;
        }
        uint32_t flag;
        if (!poiTabs.Verify(u, j)) {
          s.Put("(V) ", 4);  // not a POI of this street, item 0 included
          return;
        }
        if (!poiTabs.flags.GetVal(u - 1, &flag)) {
          s.Put("(E) ", 4);
          return;
        }
        pois.Note(u);
        if (flag == 0) {
          s.Put("(-) ", 4);
          return;
        }
        // Emptied for every block, as the record decoding does: a block
        // of one byte shows 0 as its second byte.
        uint8_t block[kVttbMoreDataSize];
        std::memset(block, 0, sizeof block);
        int32_t blen;
        bool estimated = false;
        VttbReadMoreData(h, recAddr, &pos, static_cast<uint32_t>(len), block, kVttbMoreDataSize, &blen);
        if (blen < 0) {
          estimated = true;
          VttbReadMoreDataEstimated(h, j, recAddr, &pos, static_cast<uint32_t>(len), block, kVttbMoreDataSize,
                                    &blen);
        }
        size_t shown = Shown(blen);
        s.Put(estimated ? "(#) " : "(+) ", 4);
        s.HexBytes(block, shown);
        s.Put(" ", 1);
        side1.HexBytes(block, shown);
        side1.Put(" (", 2);
        side1.Dec(blen);
        side1.Put(")\n", 2);
        side2.Put("(", 1);
        side2.Dec(blen);
        side2.Put(")  ", 3);
        side2.HexBytes(block, shown);
        side2.Put("\n", 1);
        longest.Note(block, blen);
      };
      while (len >= 3 && pos <= static_cast<uint32_t>(len) - 3) o.Row(kItemMost, item);
      if (len > 0 && pos < static_cast<uint32_t>(len)) {
        o.Put("@: ", 3);
        for (; pos < static_cast<uint32_t>(len); pos++) {
          uint8_t b;
          area.GetU8(recAddr + pos, &b);
          o.HexBytes(&b, 1);
        }
      }
      o.Put("\n", 1);
    }
    DumpOut side3(side.f[2]);
    longest.Print(side3);
  }
  FILE* out = h->out;
  std::fputs(Rule(40).c_str(), out);
  std::fprintf(out, "Min1 = %06x, Max1=%06x\n", contexts.lo, contexts.hi);
  std::fprintf(out, "Min2 = %06x, Max2=%06x\n", pois.lo, pois.hi);
}
