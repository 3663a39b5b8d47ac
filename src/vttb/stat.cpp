#include "vttb/stat.h"

#include <cstdlib>

#include "access/alloc.h"
#include "vttb/lookup.h"

namespace {

// A list entry stands for a city or PLZ, which a file describes in at least
// 4 bytes (its name reference, street count, street list and name). The
// counts below may come from values of a single bit each, and an entry is
// 128 bytes: more entries than this are a failed allocation, so that the
// lists stay a small multiple of the file's size.
uint64_t EntryLimit(const VttbHandle* h) { return h->fileSize / 4; }

// One list of extremes being filled in element order.
struct Extreme {
  uint32_t value;
  uint32_t* count;
  VttbStatEntry* list;
  uint32_t filled;
};

// Fills the next entry of x with element i, unless its name cannot be read:
// such an element is counted but leaves its place to the next one, so the
// list's last entries stay empty.
void FillEntry(VttbHandle* h, int nameTab, uint32_t i, Extreme& x) {
  uint32_t w;
  if (!VtxbTabGetVal(h->fd, h->tabs, nameTab, i, &w) || w == 0) return;
  VttbStatEntry& e = x.list[x.filled];
  VtxbTabCopyLine(h->fd, h->tabs, kVttbNamePool, w - 1, e.name, kTextField);
  if (nameTab == kVttbPlzName) VttbPlzIdxToCityName(h, i, e.city, kTextField);
  x.filled++;
}

}  // namespace

void VTTB_GetStat(VttbHandle* h, VttbStat* stat) {
  stat->fileLength = h->header.fileLen;
  stat->cityCount = VtxbTabElems(h->tabs, kVttbCityName);
  stat->plzCount = VtxbTabElems(h->tabs, kVttbPlzName);
  stat->streetTotal = VtxbTabElems(h->tabs, kVttbCityStreets);
  stat->streetUnique = VtxbTabElems(h->tabs, kVttbStreetName);
  VttbStatGetMinMax(h, kVttbCityStreetCount, kVttbCityName, &stat->minCityStreets, &stat->minCityCount,
                    &stat->minCities, &stat->maxCityStreets, &stat->maxCityCount, &stat->maxCities);
  VttbStatGetMinMax(h, kVttbPlzStreetCount, kVttbPlzName, &stat->minPlzStreets, &stat->minPlzCount,
                    &stat->minPlzs, &stat->maxPlzStreets, &stat->maxPlzCount, &stat->maxPlzs);
}

void VttbStatGetMinMax(VttbHandle* h, int countTab, int nameTab, uint32_t* minStreets, uint32_t* minCount,
                       VttbStatEntry** minList, uint32_t* maxStreets, uint32_t* maxCount, VttbStatEntry** maxList) {
  *minStreets = *minCount = *maxStreets = *maxCount = 0;
  *minList = *maxList = nullptr;
  // Each pass ends at the first value that cannot be read.
  uint32_t n = VttbWalkLimit(h, countTab);
  uint32_t lo = 0xFFFFFFFFu;
  uint32_t hi = 0;
  uint32_t v;
  for (uint32_t i = 0; i < n && VtxbTabGetVal(h->fd, h->tabs, countTab, i, &v); i++) {
    if (v == 0) continue;  // items without streets are no minimum
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (lo == 0xFFFFFFFFu) lo = 0;
  uint32_t nLo = 0;
  uint32_t nHi = 0;
  for (uint32_t i = 0; i < n && VtxbTabGetVal(h->fd, h->tabs, countTab, i, &v); i++) {
    if (v == lo) nLo++;
    if (v == hi) nHi++;
  }
  if (lo > 0 && nLo > 0) {
    *minList = AllocEntries<VttbStatEntry>(nLo, EntryLimit(h));
    if (*minList) {
      *minStreets = lo;
      *minCount = nLo;
    }
  }
  if (hi > 0 && nHi > 0) {
    *maxList = AllocEntries<VttbStatEntry>(nHi, EntryLimit(h));
    if (*maxList) {
      *maxStreets = hi;
      *maxCount = nHi;
    }
  }
  Extreme mins{lo, minCount, *minList, 0};
  Extreme maxs{hi, maxCount, *maxList, 0};
  for (uint32_t i = 0; i < n && VtxbTabGetVal(h->fd, h->tabs, countTab, i, &v); i++) {
    if (mins.filled < *mins.count && v == mins.value) FillEntry(h, nameTab, i, mins);
    if (maxs.filled < *maxs.count && v == maxs.value) FillEntry(h, nameTab, i, maxs);
  }
}

void VTTB_FreeStat(VttbStat* stat) {
  if (!stat) return;
  std::free(stat->minCities);
  std::free(stat->maxCities);
  std::free(stat->minPlzs);
  std::free(stat->maxPlzs);
  stat->minCities = stat->maxCities = stat->minPlzs = stat->maxPlzs = nullptr;
  stat->minCityStreets = stat->minCityCount = stat->maxCityStreets = stat->maxCityCount = 0;
  stat->minPlzStreets = stat->minPlzCount = stat->maxPlzStreets = stat->maxPlzCount = 0;
}
