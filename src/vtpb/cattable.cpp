// The dump's category table and its list of name references.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"
#include "vtpb/catdump.h"
#include "vtpb/packed_fields.h"
#include "platform/platform.h"

VtpbCatTable gCatTable = {0, nullptr, 0, 0, nullptr, 0, 0};

namespace {

constexpr int32_t kFirstRefCapacity = 50;

// Gives the list room for capacity references (more than it holds); false
// when there is no memory for them. A national file's million references
// fill 8 MB, which large pages take in a few faults instead of thousands.
bool GrowRefs(VtpbCatTable* t, uint64_t capacity) {
  auto* grown = static_cast<VtpbData1Ref*>(PlatAllocLarge(static_cast<size_t>(capacity) * sizeof(VtpbData1Ref)));
  if (!grown) return false;
  if (t->refCount > 0) std::memcpy(grown, t->refs, static_cast<size_t>(t->refCount) * sizeof(VtpbData1Ref));
  PlatFreeLarge(t->refs);
  t->refs = grown;
  t->refCapacity = static_cast<int32_t>(capacity);
  return true;
}

// Appends a reference; false when the list cannot grow. The list grows
// geometrically so that a national file's million references cost a few
// dozen reallocations, not one per 50 entries.
bool AppendRef(VtpbCatTable* t, uint32_t offset, uint64_t limit) {
  if (t->refCount == t->refCapacity) {
    uint64_t want = t->refCapacity == 0 ? kFirstRefCapacity : static_cast<uint64_t>(t->refCapacity) * 2;
    if (want > limit) want = limit;
    if (want > INT32_MAX) want = INT32_MAX;
    if (want <= static_cast<uint64_t>(t->refCapacity) || !GrowRefs(t, want)) return false;
  }
  t->refs[t->refCount++] = VtpbData1Ref{offset, 0};
  return true;
}

// How many references sub-table 4 of the categories can give at most: the
// fields that lie in the file and one that runs past its end (a field
// beyond it reads as 0, which is not collected).
uint64_t MostRefs(const VtpbHandle* handle, const VtpbCatTable* catTable, uint32_t poiData) {
  uint64_t most = 0;
  for (int32_t i = 0; i < catTable->count; i++) {
    const VtpbCatDesc& d = catTable->descs[i];
    if (d.Bits4 == 0 || d.Bits4 > 32) continue;
    const uint64_t base = static_cast<uint64_t>(poiData) + d.Off4;
    const uint64_t inFile = handle->fileSize > base ? (handle->fileSize - base) * 8 / d.Bits4 + 1 : 0;
    most += inFile < d.nObj4 ? inFile : d.nObj4;
  }
  return most;
}

}  // namespace

void VtpbFreeCatTable(VtpbCatTable* catTable) {
  if (!catTable) return;
  std::free(catTable->descs);
  PlatFreeLarge(catTable->refs);
  *catTable = VtpbCatTable{0, nullptr, 0, 0, nullptr, 0, 0};
}

int ReadCatTable(VtpbHandle* handle, VtpbCatTable* catTable) {
  ReadCatDescs(handle, catTable);
  return ReadArray4Ptrs(handle, catTable);
}

int ReadCatDescs(VtpbHandle* handle, VtpbCatTable* catTable) {
  if (!catTable) return 1;
  VtpbFreeCatTable(catTable);
  if (!handle) return 1;
  catTable->addr = VtxbTabAddr(handle->tabs, kVtpbCategoryTable);
  uint32_t count = VtxbTabElems(handle->tabs, kVtpbCategoryTable);
  catTable->descs = AllocEntries<VtpbCatDesc>(count, VtpbEntryLimit(handle, kVtpbCatEntrySize));
  catTable->count = catTable->descs ? static_cast<int32_t>(count) : 0;
  for (int32_t i = 0; i < catTable->count; i++) {
    VtpbCatDesc& d = catTable->descs[i];
    VtpbGetCatDesc(handle, i, &d);
    if (d.Off1 != d.Off2) {
      d.Len1 = d.Off2 - d.Off1;
      d.Len2 = d.Off3 - d.Off2;
    } else {
      d.Len1 = d.Off3 - d.Off1;
      d.Len2 = 0;
    }
    d.Len3 = d.Off4 - d.Off3;
    if (i > 0) catTable->descs[i - 1].Len4 = d.Off1 - catTable->descs[i - 1].Off4;
    catTable->totalPois += d.nObj1;
  }
  if (catTable->count > 0) {
    VtpbCatDesc& last = catTable->descs[catTable->count - 1];
    last.Len4 = handle->header.poiDataLen - last.Off4;
  }
  return 1;
}

int ReadArray4Ptrs(VtpbHandle* handle, VtpbCatTable* catTable) {
  if (!catTable) return 1;
  PlatFreeLarge(catTable->refs);
  catTable->refs = nullptr;
  catTable->refCount = 0;
  catTable->refCapacity = 0;
  if (!handle || catTable->count <= 0) return 1;
  // A stored reference takes at least one bit of the file.
  const uint64_t limit = handle->fileSize * 8;
  const uint32_t poiData = VtxbTabAddr(handle->tabs, kVtpbPoiData);
  // Room for all of them at once where that is not beyond the limits.
  const uint64_t most = MostRefs(handle, catTable, poiData);
  if (most > kFirstRefCapacity && most <= limit && most <= INT32_MAX) GrowRefs(catTable, most);
  bool full = false;
  PackedFieldReader reader;
  for (int32_t i = 0; i < catTable->count && !full; i++) {
    const VtpbCatDesc& d = catTable->descs[i];
    // A width of 0 reads only zeros and one above 32 cannot be read: such a
    // category has no reference to collect, and walking its count (up to
    // 2^32) would take time that nothing printed or read accounts for.
    if (d.Bits4 == 0 || d.Bits4 > 32) continue;
    const uint32_t base = poiData + d.Off4;
    // In blocks as long as the file has them, then field by field, so that
    // the fields beyond its end give their warnings as always.
    uint32_t j = 0;
    while (j < d.nObj4 && !full) {
      uint32_t want = std::min(d.nObj4 - j, PackedFieldReader::kBlockFields);
      uint32_t got = reader.Read(handle->fd, base, d.Bits4, j, want);
      const uint32_t* values = reader.Values();
      for (uint32_t k = 0; k < got && !full; k++) {
        if (values[k] != 0) full = !AppendRef(catTable, values[k] - 1, limit);
      }
      j += got;
      if (got < want) break;
    }
    for (; j < d.nObj4 && !full; j++) {
      uint64_t bit = static_cast<uint64_t>(j) * d.Bits4;
      uint32_t v = 0;
      GetBitsAddr(handle->fd, nullptr, base + static_cast<uint32_t>(bit / 8), static_cast<uint32_t>(bit % 8),
                  static_cast<int>(d.Bits4), &v);
      if (v == 0) continue;
      full = !AppendRef(catTable, v - 1, limit);
    }
  }
  if (catTable->refCount == 0) return 1;
  // References of one offset are alike (their lengths are not set yet), so
  // the order among them does not matter. Each category's references
  // mostly rise, which this sort takes in a few milliseconds for a
  // national file's million, without memory of its own; a file written
  // category after category has them in order already, which one pass
  // finds.
  auto byOffset = [](const VtpbData1Ref& a, const VtpbData1Ref& b) { return a.offset < b.offset; };
  if (!std::is_sorted(catTable->refs, catTable->refs + catTable->refCount, byOffset)) {
    std::sort(catTable->refs, catTable->refs + catTable->refCount, byOffset);
  }
  // Every copy of an offset gets the whole record: POIs that share a name
  // record all show its texts.
  const uint32_t data1Length = VtxbTabBitsOrLen(handle->tabs, kVtpbData1);
  int32_t k = 0;
  while (k < catTable->refCount) {
    int32_t next = k + 1;
    while (next < catTable->refCount && catTable->refs[next].offset == catTable->refs[k].offset) next++;
    uint32_t end = next < catTable->refCount ? catTable->refs[next].offset : data1Length;
    int32_t length = static_cast<int32_t>(end - catTable->refs[k].offset);
    for (; k < next; k++) catTable->refs[k].length = length;
  }
  return 1;
}

int Compar(const void* a, const void* b) {
  uint32_t x = static_cast<const VtpbData1Ref*>(a)->offset;
  uint32_t y = static_cast<const VtpbData1Ref*>(b)->offset;
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t Data1Length(const VtpbCatTable* catTable, uint32_t offset) {
  int32_t hint = 0;
  return Data1LengthNear(catTable, offset, &hint);
}

int32_t Data1LengthNear(const VtpbCatTable* catTable, uint32_t offset, int32_t* hint) {
  if (!catTable || !catTable->refs) return -1;
  // The first entry whose offset is not below the one asked for: searched
  // in doubling steps from the hint on when it lies there, else in the
  // entries before the hint.
  const VtpbData1Ref* refs = catTable->refs;
  int32_t lo = 0;
  int32_t hi = catTable->refCount;
  int32_t h = *hint;
  if (h > 0 && h <= hi) {
    if (refs[h - 1].offset < offset) {
      lo = h;
      int32_t step = 1;
      while (step <= hi - lo && refs[lo + step - 1].offset < offset) {
        lo += step;
        step *= 2;
      }
      if (step <= hi - lo) hi = lo + step - 1;
    } else {
      hi = h - 1;
    }
  }
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (catTable->refs[mid].offset < offset) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  *hint = lo;
  if (lo < catTable->refCount && refs[lo].offset == offset) return refs[lo].length;
  return -1;
}
