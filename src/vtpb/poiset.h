// The POIs of one category with their texts, positions and addresses.
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vtpb/vtpb.h"

struct VttbHandle;

// Receives the POIs of a category one by one, in file order.
class VtpbPoiSink {
 public:
  virtual ~VtpbPoiSink() = default;
  // Called once before the first POI; false stops the query (as a failed
  // allocation does). The names may be null.
  virtual bool Begin(const char* name, const char* subName, int32_t count) = 0;
  virtual void Poi(const VtxbPoi& poi) = 0;
};

// Runs the query of VTPB_GetPoiSet and hands each finished POI to sink
// instead of keeping them all. Returns 0 where VTPB_GetPoiSet gives null.
int VtpbReadPoiSet(VtpbHandle* handle, VttbHandle* tab, int32_t number, const char* lang, VtpbPoiSink& sink);

// Every POI of category number; null for a number out of range, a category
// without POIs or a failed allocation. tab may be null (no addresses).
VtpbPoiSet* VTPB_GetPoiSet(VtpbHandle* handle, VttbHandle* tab, int32_t number, const char* lang);
void VTPB_FreePoiSet(VtpbPoiSet* set);
