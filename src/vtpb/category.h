// The category table (table 15): one 52-byte entry per category, numbered
// by table position. An entry names its category, company and restaurant
// by 1-based name numbers (CIdx 0: the entry is not in use) and says where
// the category's four sub-tables lie in table 14.
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vtpb/vtpb.h"

constexpr uint32_t kVtpbCatEntrySize = 52;

// One entry in memory: the file's fields in file order, with the length of
// each sub-table after its start offset (the lengths are the dump's to fill).
struct VtpbCatDesc {
  uint16_t CIdx;
  uint16_t Idx1;
  uint16_t Idx2;
  uint16_t FlgA;  // bit 15: coordinates in the split form
  uint16_t t1p1;
  uint16_t t1p2;
  uint32_t nObj1;  // number of POIs
  uint32_t nObj2;
  uint32_t Off1;  // offsets relative to table 14
  uint32_t Len1;
  uint32_t Off2;
  uint32_t Len2;
  uint32_t Off3;
  uint32_t Len3;
  uint32_t nObj3;
  uint32_t Bits3;
  uint32_t Off4;
  uint32_t Len4;
  uint32_t nObj4;
  uint32_t Bits4;
};

// Fills out with category number (its table position), its POI count and
// names; an entry not in use, or a number outside the table, leaves out
// zeroed. The texts belong to out.
void VTPB_GetCategory(VtpbHandle* handle, VtpbCategory* out, const char* lang, int32_t number);
void VTPB_FreeCategory(VtpbCategory* out);

// The categories in use, in table order (poiCount 0); null when the table
// has no entries or the list cannot be allocated.
VtpbCategoryList* VTPB_GetCategories(VtpbHandle* handle, const char* lang);
void VTPB_FreeCategories(VtpbCategoryList* list);

// Fields of entry number (lengths 0): 1, or 0 for a number outside the table.
int VtpbGetCatDesc(VtpbHandle* handle, int32_t number, VtpbCatDesc* desc);

// The names of an entry in use: the category name cIdx, and the company
// name idx1, else the restaurant name idx2, else null. Heap texts or null.
void VtpbCatNames(VtpbHandle* handle, uint16_t cIdx, uint16_t idx1, uint16_t idx2, const char* lang, char** name,
                  char** subName);
