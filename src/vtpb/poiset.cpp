#include "vtpb/poiset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "access/alloc.h"
#include "access/hex.h"
#include "access/reads.h"
#include "coord/coord.h"
#include "vtpb/category.h"
#include "vtpb/strtree.h"
#include "vtpb/name_batch.h"
#include "vttb/address_batch.h"
#include "vttb/lookup.h"

namespace {

constexpr uint16_t kSplitForm = 0x8000;
constexpr uint32_t kNameRecordBudget = 100;  // bytes a name record may span

// A group record of the split form: its members are first .. first+count-1.
struct GroupRecord {
  uint16_t word;
  uint16_t first;
  uint16_t count;
};

std::vector<GroupRecord> ReadGroups(VtpbHandle* h, uint32_t at, uint32_t n) {
  std::vector<GroupRecord> groups(n);
  for (uint32_t k = 0; k < n; k++, at += 6) {
    GetU16Addr(h->fd, at, &groups[k].word);
    GetU16Addr(h->fd, at + 2, &groups[k].first);
    GetU16Addr(h->fd, at + 4, &groups[k].count);
  }
  return groups;
}

// For each member 0..members-1 the first group in file order that covers it,
// or -1. Each member is assigned once: links from every member to the next
// one still unassigned (shortened as they are followed) keep this near
// linear however much the groups overlap.
std::vector<int32_t> FirstCoveringGroup(const std::vector<GroupRecord>& groups, uint32_t members) {
  std::vector<int32_t> owner(members, -1);
  std::vector<uint32_t> next(members + 1);
  for (uint32_t i = 0; i <= members; i++) next[i] = i;
  auto find = [&next](uint32_t i) {
    uint32_t root = i;
    while (next[root] != root) root = next[root];
    while (next[i] != root) {
      uint32_t up = next[i];
      next[i] = root;
      i = up;
    }
    return root;
  };
  for (size_t g = 0; g < groups.size(); g++) {
    uint32_t from = groups[g].first;
    uint32_t to = static_cast<uint32_t>(groups[g].first) + groups[g].count;  // exclusive
    if (to > members) to = members;
    for (uint32_t i = from < members ? find(from) : members; i < to; i = find(i + 1)) {
      owner[i] = static_cast<int32_t>(g);
      next[i] = i + 1;
    }
  }
  return owner;
}

class SetCollector : public VtpbPoiSink {
 public:
  explicit SetCollector(uint64_t limit) : limit_(limit) {}
  bool Begin(const char* name, const char* subName, int32_t count) override {
    set_ = static_cast<VtpbPoiSet*>(std::calloc(1, sizeof(VtpbPoiSet)));
    if (!set_) return false;
    set_->pois = AllocEntries<VtxbPoi>(static_cast<uint32_t>(count), limit_);
    if (!set_->pois) {
      std::free(set_);
      set_ = nullptr;
      return false;
    }
    set_->count = count;
    set_->name = DupText(name);
    set_->subName = DupText(subName);
    return true;
  }
  void Poi(const VtxbPoi& poi) override { set_->pois[next_++] = poi; }
  VtpbPoiSet* Take() { return set_; }

 private:
  uint64_t limit_;
  VtpbPoiSet* set_ = nullptr;
  int32_t next_ = 0;
};

// The query reads four areas of the file in step: name references, name
// records (through the file's slots), coordinates and address references.
// The three arrays get a window each, so that none evicts another for every
// POI; the bytes read, and every warning about reads past the end of the
// file, stay the same, since a read fails only where the file has no byte.
struct QueryWindows {
  CacheSlot nameRefs;
  CacheSlot coords;
  CacheSlot addrRefs;
  CacheSlot namesAhead;  // the name references read for the look-ahead
};

uint16_t ReadU16(int fd, CacheSlot* slot, uint32_t addr) {
  if (!CacheValidate(fd, slot, addr, 2)) return 0;
  const uint8_t* b = slot->buf + (addr - slot->first);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Reference i of a packed array of width-bit references at byte start: the
// bit position is exact however far it lies, the byte address wraps like
// every 32-bit file offset.
uint32_t ReadReference(int fd, CacheSlot* slot, uint32_t start, uint32_t i, uint32_t width) {
  const uint64_t bit = static_cast<uint64_t>(i) * width;
  const uint32_t at = start + static_cast<uint32_t>(bit >> 3);
  uint32_t value = 0;
  // GetBitsAddr refuses a width above 32 and reads nothing for one that is
  // negative as an int: either way the reference is 0.
  GetBitsAddr(fd, slot, at, static_cast<uint32_t>(bit & 7), static_cast<int>(width), &value);
  return value;
}

// The most POIs a category whose coordinates start at byte start of the
// file can hold: every POI has at least four bytes of coordinates there.
uint64_t PoiLimit(const VtpbHandle* h, uint32_t start) {
  return start < h->fileSize ? (h->fileSize - start) / 4 : 0;
}

// " =" and " %04x" for each of the n words.
char* AppendWords(char* d, const uint16_t* words, int n) {
  *d++ = ' ';
  *d++ = '=';
  for (int i = 0; i < n; i++) {
    *d++ = ' ';
    d = AppendHexPadded(d, words[i], 4, '0');
  }
  return d;
}

// The coordinate text "%06x %06x = %04x ... = %04x ...", the first and the
// second group of words as given; at most 56 characters and its NUL.
void FormatCoords(char* out, uint32_t east, uint32_t north, const uint16_t* first, int nFirst,
                  const uint16_t* second, int nSecond) {
  char* d = AppendHexPadded(out, east, 6, '0');
  *d++ = ' ';
  d = AppendHexPadded(d, north, 6, '0');
  d = AppendWords(d, first, nFirst);
  d = AppendWords(d, second, nSecond);
  *d = 0;
}

char* AppendDecimal(char* d, uint32_t v) {
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *d++ = tmp[--n];
  return d;
}

// "Processing: %d of %d: %s\n" (number and count are positive), written to
// standard error in one call.
void PrintProgress(uint32_t number, uint32_t count, const char* name) {
  char line[128];
  std::memcpy(line, "Processing: ", 12);
  char* d = AppendDecimal(line + 12, number);
  std::memcpy(d, " of ", 4);
  d = AppendDecimal(d + 4, count);
  *d++ = ':';
  *d++ = ' ';
  const size_t len = std::strlen(name);
  if (len < sizeof line - static_cast<size_t>(d - line)) {
    std::memcpy(d, name, len);
    d += len;
    *d++ = '\n';
    std::fwrite(line, 1, static_cast<size_t>(d - line), stderr);
    return;
  }
  std::fwrite(line, 1, static_cast<size_t>(d - line), stderr);
  std::fwrite(name, 1, len, stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int VtpbReadPoiSet(VtpbHandle* h, VttbHandle* tab, int32_t number, const char* lang, VtpbPoiSink& sink) {
  if (!h || number < 0 || static_cast<uint32_t>(number) >= VtxbTabElems(h->tabs, kVtpbCategoryTable)) return 0;
  VtpbCatDesc desc;
  if (!VtpbGetCatDesc(h, number, &desc)) return 0;
  const uint32_t t = VtxbTabAddr(h->tabs, kVtpbPoiData);
  const int32_t count = static_cast<int32_t>(desc.nObj1);
  if (count <= 0 || desc.nObj1 > PoiLimit(h, t + desc.Off1)) return 0;
  std::unique_ptr<QueryWindows> win(new (std::nothrow) QueryWindows());
  if (!win) return 0;

  char* name = nullptr;
  char* subName = nullptr;
  if (desc.CIdx != 0) VtpbCatNames(h, desc.CIdx, desc.Idx1, desc.Idx2, lang, &name, &subName);
  bool go = sink.Begin(name, subName, count);
  std::free(name);
  std::free(subName);
  if (!go) return 0;

  if (!gStrIdxTabRead) {
    ReadStrIdxTab(h, &gStrIdxTab);
    gStrIdxTabRead = 1;
  }

  const bool split = (desc.FlgA & kSplitForm) != 0;
  std::vector<GroupRecord> level1, level2;
  std::vector<int32_t> poiGroup, groupRow;
  if (split) {
    level1 = ReadGroups(h, t + desc.Off1, desc.t1p1);
    level2 = ReadGroups(h, t + desc.Off1 + 6u * desc.t1p1, desc.t1p2);
    poiGroup = FirstCoveringGroup(level2, static_cast<uint32_t>(count));
    groupRow = FirstCoveringGroup(level1, desc.t1p2);
  }

  const uint32_t data1 = VtxbTabAddr(h->tabs, kVtpbData1);
  VttbAddressBatch addresses(tab, static_cast<uint32_t>(count), [&](uint32_t i) {
    return ReadReference(h->fd, &win->addrRefs, t + desc.Off3, i, desc.Bits3);
  });
  VtpbNameBatch names(h, &gStrIdxTab, static_cast<uint32_t>(count), [&](uint32_t i, uint32_t* start, uint32_t* length) {
    const uint32_t ref = ReadReference(h->fd, &win->namesAhead, t + desc.Off4, i, desc.Bits4);
    *start = data1 + ref - 1;
    *length = ref != 0 ? kNameRecordBudget : 0;
  });
  VtxbPoi poi{};
  for (int32_t i = 0; i < count; i++) {
    const uint32_t ui = static_cast<uint32_t>(i);
    VtxbZeroPoi(&poi);
    const uint32_t ref = ReadReference(h->fd, &win->nameRefs, t + desc.Off4, ui, desc.Bits4);
    if (ref != 0) names.Decode(ui, data1 + ref - 1, kNameRecordBudget, &poi);
    PrintProgress(ui + 1, static_cast<uint32_t>(count), poi.name);

    uint16_t w0 = 0, w1 = 0, w2 = 0, s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool located = true;
    if (split) {
      const int32_t g = poiGroup[ui];
      const int32_t row = g >= 0 ? groupRow[static_cast<uint32_t>(g)] : -1;
      located = row >= 0;
      if (located) {
        s0 = level1[static_cast<uint32_t>(row)].word;
        s1 = level2[static_cast<uint32_t>(g)].word;
        s2 = ReadU16(h->fd, &win->coords, t + desc.Off2 + 4u * ui);
        s3 = ReadU16(h->fd, &win->coords, t + desc.Off2 + 4u * ui + 2);
        CoordSplitToSix(s0, s1, s2, s3, &w0, &w1, &w2);
      }
    } else {
      w0 = ReadU16(h->fd, &win->coords, t + desc.Off1 + 6u * ui);
      w1 = ReadU16(h->fd, &win->coords, t + desc.Off1 + 6u * ui + 2);
      w2 = ReadU16(h->fd, &win->coords, t + desc.Off1 + 6u * ui + 4);
      CoordSixToSplit(w0, w1, w2, &s0, &s1, &s2, &s3);
    }
    // A split-form POI outside every group keeps zero offsets, zero degrees
    // and an empty coordinate text.
    if (located) {
      const uint32_t east = CoordSixToLonMeters(w0, w1, w2);
      const uint32_t north = CoordSixToLatMeters(w0, w1, w2);
      poi.lonMeters = static_cast<int32_t>(east);
      poi.latMeters = static_cast<int32_t>(north);
      OffsetToCoord(h->lon0, h->lat0, h->refLat, east, north, &poi.lon, &poi.lat);
      const uint16_t six[3] = {w0, w1, w2};
      const uint16_t parts[4] = {s0, s1, s2, s3};
      if (split) {
        FormatCoords(poi.coords, east, north, parts, 4, six, 3);
      } else {
        FormatCoords(poi.coords, east, north, six, 3, parts, 4);
      }
    }

    if (tab) addresses.GetPoi(ui, ReadReference(h->fd, &win->addrRefs, t + desc.Off3, ui, desc.Bits3), &poi);
    sink.Poi(poi);
  }
  return 1;
}

VtpbPoiSet* VTPB_GetPoiSet(VtpbHandle* handle, VttbHandle* tab, int32_t number, const char* lang) {
  if (!handle) return nullptr;
  SetCollector collector(handle->fileSize / 4);
  if (!VtpbReadPoiSet(handle, tab, number, lang, collector)) return nullptr;
  return collector.Take();
}

void VTPB_FreePoiSet(VtpbPoiSet* set) {
  if (!set) return;
  std::free(set->name);
  std::free(set->subName);
  std::free(set->pois);
  std::free(set);
}
