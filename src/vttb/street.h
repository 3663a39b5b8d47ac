// Street codes and street records of the TAB file.
//
// A POI's street code (table 39) names one, two or three streets. A street's
// record (in table 50, at the offset table 27 gives) lists the POIs on the
// street as 3-byte items, with context markers that switch the city/PLZ
// entry in force and more-data blocks behind some POI items.
#pragma once
#include <cstdint>

#include "vttb/vttb.h"

// Items of a street record.
constexpr uint32_t kVttbContextNone = 0xC00000;   // a marker that changes nothing
constexpr uint32_t kVttbContextFirst = 0xC00001;  // sets city/PLZ entry 0
constexpr uint32_t kVttbAllPois = 0xFFFFFFFFu;    // VttbStreetData: every item
constexpr int kVttbMoreDataSize = 64;

struct VttbStreetPoi {
  uint32_t poiNr;    // the item's value
  uint32_t cityPlz;  // 0-based city/PLZ entry in force for the item
  uint8_t moreData[kVttbMoreDataSize];
  int32_t moreLen;  // bytes of moreData that belong to the block, 0 for none
};

struct VttbStreet {
  uint32_t streetIdx;
  VttbStreetPoi* pois;
  uint32_t capacity;
  uint32_t count;
};

// Street code of POI poiNr (1-based): 1 and the code, or 0 when poiNr is 0
// or beyond table 39.
int VttbPoiStreetCode(VttbHandle* handle, uint32_t poiNr, uint32_t* code);

// How many streets (0 to 3) a street code names, and the k that selects
// them: the street index itself for one street, else the entry of tables
// 29/30 or 31 to 33.
int VttbCodeStreetCount(VttbHandle* handle, uint32_t code, uint32_t* k);

// The same from the element counts of tables 27 (s), 29 (p) and 31 (t),
// for callers that keep them.
int VttbCodeStreetCountOf(uint64_t s, uint64_t p, uint64_t t, uint32_t code, uint32_t* k);

// Street j (0-based, below count) of a code that VttbCodeStreetCount
// described: 1 and its index, or 0 when the code names no street there.
int VttbCodeStreet(VttbHandle* handle, int count, uint32_t k, int j, uint32_t* streetIdx);

// 1 when the street code of POI poiNr names street streetIdx, else 0.
int VttbVerifyPOI(VttbHandle* handle, uint32_t poiNr, uint32_t streetIdx);

// Decodes the record of a street: every POI item with poiNr kVttbAllPois,
// else only the first item whose value is poiNr (decoding stops there).
// Null when the record cannot be found; the caller frees the result.
VttbStreet* VttbStreetData(VttbHandle* handle, uint32_t streetIdx, uint32_t poiNr);
void VttbStreetFree(VttbStreet* street);

// What VttbStreetData(handle, streetIdx, poiNr) finds, without keeping it:
// 1 and the city/PLZ entry in force for the first item whose value is
// poiNr, else 0.
int VttbStreetPoiEntry(VttbHandle* handle, uint32_t streetIdx, uint32_t poiNr, uint32_t* cityPlz);

// Length of the more-data block whose first two bytes are b0 and b1, both
// included, or -1 when the built-in table has no entry for them.
int VttbXaLength(uint32_t b0, uint32_t b1);

// Reads the more-data block at record offset *pos of the record at recAddr
// (recLen bytes) through the table of block lengths: copies up to bufLen of
// its bytes into buf, sets *len to its length and moves *pos behind it.
// *len is -1 (and *pos unchanged) when fewer than 2 bytes remain, the bytes
// cannot be read or the table has no entry for them.
void VttbReadMoreData(VttbHandle* handle, uint32_t recAddr, uint32_t* pos, uint32_t recLen, uint8_t* buf,
                      int bufLen, int32_t* len);

// Finds the length of a block that the table does not know: takes bytes
// until the next plausible item of street streetIdx, the end of the record
// or bufLen bytes, whichever comes first. *len is the number taken.
void VttbReadMoreDataEstimated(VttbHandle* handle, uint32_t streetIdx, uint32_t recAddr, uint32_t* pos,
                               uint32_t recLen, uint8_t* buf, int bufLen, int32_t* len);
