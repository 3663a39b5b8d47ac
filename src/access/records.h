// Result records of the POI queries. Heap texts are released with free()
// by the matching free operation of the query that made them.
#pragma once
#include <cstdint>

constexpr int kTextField = 64;

// Characters of the text in a field of kTextField bytes: up to its NUL, or
// the whole field when it has none.
inline uint32_t VtxbFieldLength(const char* field) {
  uint32_t n = 0;
  while (n < static_cast<uint32_t>(kTextField) && field[n]) n++;
  return n;
}

struct VtxbPoi {
  char name[kTextField];
  char phone[kTextField];
  char street[kTextField];
  char house[kTextField];
  int32_t addrValid[3];
  char addrStreet[3][kTextField];
  char addrStrTyp[3][kTextField];
  char addrCity[3][kTextField];
  char addrCityDetail[3][kTextField];
  char addrPlz[3][kTextField];
  char addrPlzDetail[3][kTextField];
  char coords[kTextField];
  int32_t lonMeters;
  int32_t latMeters;
  double lon;
  double lat;
};

struct VtpbPoiSet {
  char* name;     // category name, or null
  char* subName;  // company, else restaurant-chain name, or null
  int32_t count;
  VtxbPoi* pois;
};

struct VtpbCategory {
  int32_t index;     // position in the category table
  int32_t poiCount;  // filled by VTPB_GetCategory only
  char* name;
  char* subName;
};

struct VtpbCategoryList {
  int32_t count;
  VtpbCategory* cats;
};

struct VtpbLanguageList {
  int32_t count;
  char** codes;  // an entry is null where its code could not be read
};

// Empties the texts (first byte only) and zeroes flags and numbers.
void VtxbZeroPoi(VtxbPoi* poi);
