// Catalogue of the packed tables that the TAB and POI files share: arrays of
// fixed-width values packed bit-tight (bitsOrLen 1..32) or text areas of
// NUL-terminated texts (bitsOrLen above 32: the area's byte length).
#pragma once
#include <cstdint>

#include "access/cache.h"

struct VtxbTab {
  uint32_t addr;
  uint32_t elems;
  uint32_t bitsOrLen;
  uint32_t min;
  uint32_t max;
  CacheSlot slot;  // the table's own window for its element reads
};

struct VtxbTabList {
  VtxbTab* tabs;
  int32_t count;
};

// A row of the dumps' table descriptions.
struct VtxbTabDesc {
  int blankLineAfter;
  const char* text;
};

// Allocates a list of count empty tables; null on failure.
VtxbTabList* VtxbTabListNew(int32_t count);
void VtxbTabListFree(VtxbTabList* list);
// The same tables with windows of their own, empty; null on failure.
VtxbTabList* VtxbTabListCopy(const VtxbTabList* list);

uint32_t VtxbTabAddr(const VtxbTabList* list, int32_t n);
uint32_t VtxbTabElems(const VtxbTabList* list, int32_t n);
uint32_t VtxbTabBitsOrLen(const VtxbTabList* list, int32_t n);
uint32_t VtxbTabMin(const VtxbTabList* list, int32_t n);
uint32_t VtxbTabMax(const VtxbTabList* list, int32_t n);

// Element i of table n: 1 and the value, or 0 with valueOut untouched when
// the list, the table number or i is out of range.
int VtxbTabGetVal(int fd, VtxbTabList* list, int32_t n, uint32_t i, uint32_t* valueOut);

// Text at byte offset of table n (the static line buffer of GetLineAddr), or
// null. A text area refuses offsets at or beyond its length.
const char* VtxbTabGetLine(int fd, VtxbTabList* list, int32_t n, uint32_t offset);

// The same text copied into buf (at most size - 1 characters, NUL-padded).
void VtxbTabCopyLine(int fd, VtxbTabList* list, int32_t n, uint32_t offset, char* buf, int size);
// What VtxbTabCopyLine stores for a text it has read (null: no text).
void VtxbCopyText(const char* text, char* buf, int size);
