// Map file ("VTMP"): header, scale and fixed icons, page index and the open
// handle. The listings use it for the map origin only; the rest is read for
// the dump.
#pragma once
#include <cstdint>
#include <cstdio>

#include "access/cache.h"

// The scales block always holds this many records, whatever scalesElems says.
constexpr int kVtmpScaleCount = 24;
// Icons at fixed file offsets, whatever the header says.
constexpr int kVtmpFixedIconCount = 15;
constexpr int kVtmpIconSlots = 24;
extern const uint32_t kVtmpFixedIconAddr[kVtmpFixedIconCount];

// Sizes of the records in the file.
constexpr uint32_t kVtmpHeaderSize = 0x130;
constexpr uint32_t kVtmpBlockTitleSize = 0x20;  // scales and page blocks begin with a title
constexpr uint32_t kVtmpScaleRecordSize = 20;
constexpr uint32_t kVtmpPageEntrySize = 56;

// The name buffer of VTMP_Open, terminating NUL included.
constexpr int kVtmpNameSize = 256;

struct VtmpHeader {
  char magic[5];
  uint16_t version;
  uint16_t subVersion;
  char* subName;
  uint32_t scalesElems;  // shown only: the scales block has 24 records
  uint16_t pagesElems;
  uint32_t fileLen;  // shown only, never compared with the file
  uint32_t scalesAddr;
  uint32_t pagesAddr;
  uint32_t long1, long2, long3, long4;
  uint32_t long6, long7, long8;
  double double2;   // origin longitude, degrees
  double double3;   // origin latitude, degrees
  double double4, double5, double6;
  double double7, double8, double9, double10, double11;
  double double12;  // reference latitude: its cosine scales east offsets
  double double13, double14, double15, double16;
};

struct VtmpIcon {
  uint32_t value1, value2, value3;  // scale record values; 0 for a fixed icon
  uint32_t cols;
  uint32_t rows;
  // Pixel data relative to scalesAddr; for a fixed icon the 32-bit
  // difference wraps, so scalesAddr + dataOffset is always the file offset.
  uint32_t dataOffset;
};

struct VtmpPage {
  uint32_t number;
  uint16_t short1, short2, short3, short4;
  uint32_t long1, long2, long3, long4, long5, long6, long7, long8, long9, long10, long11;
};

struct VtmpHandle {
  char* fileName;
  int fd;
  VtmpHeader header;
  VtmpIcon mapIcon1[kVtmpIconSlots];  // scale icons
  VtmpIcon mapIcon2[kVtmpIconSlots];  // the first 15 hold the fixed icons
  // Null with a pageCount when the whole page block lies inside the file:
  // VtmpPagesPrint then reads the entries itself as it prints them.
  VtmpPage* pages;
  uint32_t pageCount;
  uint32_t pagesFirst;
  FileCache* cache;
  FILE* out;  // stream of the dump printers
  // Size of the file on disk: values that do not lie wholly inside it read
  // as 0, and the page count may not ask for more entries than it could hold.
  uint64_t fileSize;
};

// Opens name, or name with ".map" appended when it does not mention ".map"
// in any letter case. Null for a null or empty name, a name that does not
// fit the name buffer, or a file that cannot be opened.
VtmpHandle* VTMP_Open(const char* name, FILE* out);
void VTMP_Close(VtmpHandle* handle);

// Hands out double2, double3, double6 and double12; a null pointer is
// skipped. 0 (and nothing written) for a null handle, else 1.
int VTMP_GetOrigin(const VtmpHandle* handle, double* lon0, double* lat0, double* double6, double* refLat);

int VtmpReadHeader(VtmpHandle* handle);
// Prints the scales block on the handle's stream and fills mapIcon1/mapIcon2.
int VtmpReadScales(VtmpHandle* handle);

// Value at addr, or 0 when it does not lie wholly inside the file.
uint16_t VtmpU16Addr(const VtmpHandle* handle, uint32_t addr);
uint32_t VtmpU32Addr(const VtmpHandle* handle, uint32_t addr);
double VtmpF8Addr(const VtmpHandle* handle, uint32_t addr);
