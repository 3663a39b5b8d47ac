// Address-table file ("VTTB"): header, master index of 51 tables and the
// open handle. The lookups, street records and statistics built on it are
// in lookup.h, street.h and stat.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "access/cache.h"
#include "access/header.h"
#include "access/lookahead.h"
#include "access/tablist.h"

// Table numbers of the master index that the readers use. Tables that hold
// one element per city, per PLZ, per street or per POI are indexed by the
// 0-based number of that item; references to such items store the number
// plus one, 0 meaning none.
enum VttbTable {
  kVttbNamePool = 0,          // every city, PLZ and street name, NUL-terminated
  kVttbCityName = 4,          // city -> name (pool offset + 1)
  kVttbCityStreetCount = 7,   // city -> number of its streets
  kVttbCityStreetStart = 8,   // city -> its first street in table 37 (+ 1)
  kVttbCityCity = 10,         // city -> a city value shown by the dump
  kVttbCityValues32 = 11,     // 32-bit values; 8-byte descriptor
  kVttbPlzName = 12,          // PLZ -> text (pool offset + 1)
  kVttbPlzStreetCount = 15,   // PLZ -> number of its streets
  kVttbPlzStreetStart = 16,   // PLZ -> its first street in table 38 (+ 1)
  kVttbPlzValues32 = 19,      // 32-bit values; 8-byte descriptor
  kVttbCityDetail = 20,       // city/PLZ entry -> detailed city (+ 1)
  kVttbCityBrief = 21,        // city/PLZ entry -> brief city (+ 1)
  kVttbPlzDetail = 22,        // city/PLZ entry -> detailed PLZ (+ 1)
  kVttbPlzBrief = 23,         // city/PLZ entry -> brief PLZ (+ 1)
  kVttbStreetName = 24,       // street -> name (pool offset + 1)
  kVttbStreetType = 25,       // street -> type record of table 34 (+ 1)
  kVttbStreetCityPlz = 26,    // street -> default city/PLZ entry (+ 1)
  kVttbStreetRecord = 27,     // street -> byte offset of its record in table 50
  kVttbTwoStreet1 = 29,       // two-street POI -> first street (+ 1)
  kVttbTwoStreet2 = 30,
  kVttbThreeStreet1 = 31,     // three-street POI -> first street (+ 1)
  kVttbThreeStreet2 = 32,
  kVttbThreeStreet3 = 33,
  kVttbTypeText = 34,         // fixed-length street-type records
  kVttbCityStreets = 37,      // streets of each city, city after city (+ 1)
  kVttbPlzStreets = 38,       // streets of each PLZ, PLZ after PLZ (+ 1)
  kVttbPoiStreetCode = 39,    // POI -> street code
  kVttbPoiMoreData = 40,      // POI -> its items carry a more-data block
  kVttbStreetArea = 50,       // byte area of the street records
  kVttbTableCount = 51
};

constexpr uint32_t kVttbHeaderSize = 256;
constexpr uint32_t kVttbIndexEnd = 860;

using VttbHeader = VtxbHeader;

struct VttbNameMemo;

struct VttbHandle {
  char* fileName;  // the path opened, ".tab" appended where it was
  int fd;
  VttbHeader header;
  VtxbTabList* tabs;  // 51 tables; entry n describes table n
  FileCache* cache;
  FILE* out;  // stream of the dump printers
  // Size of the file on disk: no count read from the file may make the
  // reader allocate more entries than this many bytes could describe.
  uint64_t fileSize;
  // City and PLZ names found through the city/PLZ entries (lookup.cpp).
  VttbNameMemo* names;
  // Second handles on the file for the look-ahead threads; null until asked
  // for. Entry i - 1 serves look-ahead thread i - 1.
  VttbHandle* lookAhead[kMaxLookAheadThreads];
};

// Opens a TAB file; a path without ".tab" (in any letter case) anywhere in
// it gets ".tab" appended. Null when the file cannot be opened.
VttbHandle* VTTB_Open(const char* name, FILE* out);
void VTTB_Close(VttbHandle* handle);
// The second handle for look-ahead thread i - 1 (i from 1 to
// kMaxLookAheadThreads): opened on the first call (on that thread; nothing
// else touches it meanwhile), closed with handle. It reads the same tables
// through windows, memos and a descriptor of its own. Null when the file
// cannot be opened again or has changed its size.
VttbHandle* VttbLookAheadHandle(VttbHandle* handle, int i);
int VttbReadHeader(VttbHandle* handle);
int VttbReadIndex(VttbHandle* handle);
// How many elements of table n a walk over the table may visit: its number
// of elements, but never more than the file's bits could hold at the table's
// width, so that a hostile count cannot make a walk run on for billions of
// steps where the 32-bit bit offsets wrap round or the width is 0.
uint32_t VttbWalkLimit(const VttbHandle* handle, int n);
// Fills min and max of tables 1 to 49; no command calls it.
int VttbCalcTabMinMax(VttbHandle* handle);
