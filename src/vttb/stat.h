// Statistics of a TAB file: sizes, and the cities and PLZ with the fewest
// and the most streets.
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vttb/vttb.h"

struct VttbStatEntry {
  char name[kTextField];  // city name, or the PLZ text
  char city[kTextField];  // for a PLZ the name of its city; else empty
};

struct VttbStat {
  uint32_t fileLength;
  uint32_t cityCount;
  uint32_t plzCount;
  uint32_t streetTotal;
  uint32_t streetUnique;
  uint32_t minCityStreets, minCityCount;
  VttbStatEntry* minCities;
  uint32_t maxCityStreets, maxCityCount;
  VttbStatEntry* maxCities;
  uint32_t minPlzStreets, minPlzCount;
  VttbStatEntry* minPlzs;
  uint32_t maxPlzStreets, maxPlzCount;
  VttbStatEntry* maxPlzs;
};

void VTTB_GetStat(VttbHandle* handle, VttbStat* stat);

// Smallest and largest non-zero value of count table countTab and the items
// that have them, named through nameTab (table 4 for cities, 12 for PLZ;
// the PLZ lists also carry the city of each PLZ).
void VttbStatGetMinMax(VttbHandle* handle, int countTab, int nameTab, uint32_t* minStreets, uint32_t* minCount,
                       VttbStatEntry** minList, uint32_t* maxStreets, uint32_t* maxCount, VttbStatEntry** maxList);

// Releases the four lists and leaves the record with empty extremes.
void VTTB_FreeStat(VttbStat* stat);
