/*
 * Fills a statistics record from the table index plus one VTPB_GetCategory call per category,
 * taking over each category's name texts. VTPB_FreeStat releases those texts and the entry array.
 */
#include "vtpb/stat.h"

#include <cstdlib>

#include "access/alloc.h"
#include "vtpb/category.h"

void VTPB_GetStat(VtpbHandle* handle, VtpbStat* stat, const char* lang) {
  if (!handle || !stat) return;
  stat->fileLength = handle->header.fileLen;
  stat->langCount = VtxbTabElems(handle->tabs, kVtpbLanguages);
  stat->catIconCount = VtxbTabElems(handle->tabs, kVtpbIconTable);
  stat->catCount = VtxbTabElems(handle->tabs, kVtpbCategoryTable);
  stat->poiTotal = 0;
  // The allocation is bounded by the entries the file could hold. On failure catCount becomes 0,
  // so the counts shown are consistent.
  stat->catStats = AllocEntries<VtpbCatStat>(stat->catCount, VtpbEntryLimit(handle, kVtpbCatEntrySize));
  if (!stat->catStats) {
    stat->catCount = 0;
    return;
  }
  // Summed unsigned: the signed total wraps like the 32-bit counter it is
  // instead of overflowing.
  uint32_t total = 0;
  for (uint32_t j = 0; j < stat->catCount; j++) {
    VtpbCategory cat;
    VTPB_GetCategory(handle, &cat, lang, static_cast<int32_t>(j));
    VtpbCatStat& e = stat->catStats[j];
    e.poiCount = static_cast<uint32_t>(cat.poiCount);
    // The category's texts move into the entry instead of being copied.
    e.name = cat.name;
    e.subName = cat.subName;
    total += e.poiCount;
  }
  stat->poiTotal = static_cast<int32_t>(total);
}

void VTPB_FreeStat(VtpbStat* stat) {
  // A record whose entry array is null holds nothing to free.
  if (!stat || !stat->catStats) return;
  for (uint32_t j = 0; j < stat->catCount; j++) {
    std::free(stat->catStats[j].name);
    std::free(stat->catStats[j].subName);
  }
  std::free(stat->catStats);
  stat->catStats = nullptr;
  // The emptied record can be freed again without a double free.
  stat->catCount = 0;
}
