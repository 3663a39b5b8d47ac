// POI file ("VTPB"): header, index of sixteen tables and the open handle.
#pragma once
#include <cstdint>
#include <cstdio>

#include "access/cache.h"
#include "access/header.h"
#include "access/lookahead.h"
#include "access/tablist.h"

// Table numbers of the POI file's index.
enum VtpbTable {
  kVtpbLanguages = 0,
  kVtpbCatNameIdx = 1,
  kVtpbCatIconIdx = 2,
  kVtpbCatNameTab = 3,
  kVtpbCompNameIdx = 4,
  kVtpbCompIconIdx = 5,
  kVtpbCompNameTab = 6,
  kVtpbRestNameIdx = 7,
  kVtpbRestIconIdx = 8,
  kVtpbRestNameTab = 9,
  kVtpbIconTable = 10,
  kVtpbData1 = 11,
  kVtpbStringTable = 12,
  kVtpbStringIndexTable = 13,
  kVtpbPoiData = 14,
  kVtpbCategoryTable = 15,
  kVtpbTableCount = 16
};

struct VtpbFragmentMemo;

using VtpbHeader = VtxbHeader;

struct VtpbHandle {
  char* fileName;
  int fd;
  VtpbHeader header;
  VtxbTabList* tabs;
  FileCache* cache;
  // Map origin, copied in by the caller with VTMP_GetOrigin; 0 until then.
  double lon0;
  double lat0;
  double double6;
  double refLat;
  FILE* out;  // stream of the dump printers
  // Size of the file on disk: no count read from the file may make the
  // reader allocate more entries than this many bytes could describe.
  uint64_t fileSize;
  VtpbFragmentMemo* fragments;  // decoded fragments kept by TreeDecode, or null
  // Second handles on the file for the look-ahead threads; null until asked
  // for. Entry i - 1 serves look-ahead thread i - 1.
  VtpbHandle* lookAhead[kMaxLookAheadThreads];
};

VtpbHandle* VTPB_Open(const char* path, FILE* out);
void VTPB_Close(VtpbHandle* handle);
// The second handle for look-ahead thread i - 1 (i from 1 to
// kMaxLookAheadThreads): opened on the first call (on that thread; nothing
// else touches it meanwhile), closed with handle. It reads the same tables
// through windows, memos and a descriptor of its own. Null when the file
// cannot be opened again or has changed its size.
VtpbHandle* VtpbLookAheadHandle(VtpbHandle* handle, int i);
int VtpbReadHeader(VtpbHandle* handle);
int VtpbReadIndex(VtpbHandle* handle);

// Upper bound for the number of entries of entrySize bytes that the file
// could describe; allocations sized by counts from the file stay below it.
inline uint64_t VtpbEntryLimit(const VtpbHandle* handle, uint64_t entrySize) {
  return handle && entrySize ? handle->fileSize / entrySize : 0;
}

// Releases the POI side's process-wide tables (the string index tree, the
// dump's category table and name families) and empties them, so that the
// next operation that needs one loads it from its own file as in a new
// process. For hosts that run several commands in one process.
void VtpbResetProcessTables();
