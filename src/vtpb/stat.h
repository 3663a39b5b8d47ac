// Statistics of a POI file for the stats report.
#pragma once
#include <cstdint>

#include "vtpb/vtpb.h"

struct VtpbCatStat {
  uint32_t poiCount;
  char* name;     // category name, or null
  char* subName;  // company, else restaurant name, or null
};

// Filled into a record of the caller's; only catStats and its texts are
// allocated here.
struct VtpbStat {
  uint32_t fileLength;    // the header's fileLen
  uint32_t langCount;     // elements of table 0
  uint32_t catIconCount;  // elements of table 10
  int32_t poiTotal;       // POIs of the entries in use
  uint32_t catCount;      // category entries, used or not
  VtpbCatStat* catStats;  // catCount entries in table order, or null
};

// An entry not in use counts 0 POIs and has no names. When the entry array
// cannot be allocated (no categories, or more than the file could hold),
// catStats is null and catCount 0; the other numbers still hold.
void VTPB_GetStat(VtpbHandle* handle, VtpbStat* stat, const char* lang);
// Releases catStats and its texts and sets catCount to 0; the record stays.
void VTPB_FreeStat(VtpbStat* stat);
