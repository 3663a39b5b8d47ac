// Address lookups: street name and type, the city and PLZ a street has at a
// POI, the city of a PLZ, and the whole address of a POI.
#pragma once
#include <cstdint>

#include "access/records.h"
#include "vttb/vttb.h"

// Clears the three address blocks of poi and fills one per street that the
// street code of POI poiNr names. A null handle only clears them.
void VttbGetPoi(VttbHandle* handle, uint32_t poiNr, VtxbPoi* poi);

// The street lookups store at most outSize - 2 characters; a broken
// reference leaves out as it was.
void VttbGetStreetName(VttbHandle* handle, uint32_t streetIdx, char* out, int outSize);
void VttbGetStreetType(VttbHandle* handle, uint32_t streetIdx, char* out, int outSize);

// Text of street-type record typeRef - 1 of table 34 (typeRef as table 25
// stores it): at most outSize - 1 characters, never beyond the record,
// NUL-padded. 1 when the record exists, else 0 and the empty text.
int VttbTypeText(VttbHandle* handle, uint32_t typeRef, char* out, int outSize);

// City and PLZ, brief and detailed, in force for POI poiNr on the street.
// A null buffer or a size below 1 skips that text; all four stay as they
// were when the POI is not found in the street's record.
void VttbGetStreetCity(VttbHandle* handle, uint32_t streetIdx, uint32_t poiNr, char* cityBrief, int cityBriefSize,
                       char* plzBrief, int plzBriefSize, char* cityDetail, int cityDetailSize, char* plzDetail,
                       int plzDetailSize);

// Releases what the lookups keep for a handle.
void VttbFreeNameMemo(VttbNameMemo* memo);

// The 0-based city of PLZ plzIdx, through its first street's default
// city/PLZ entry: 1 and the city, or 0 when the chain breaks. City 0 is a
// city like any other.
int VttbPlzIdxToCityIdx(VttbHandle* handle, uint32_t plzIdx, uint32_t* cityIdx);

// Name of that city (at most outSize - 1 characters), or the empty text
// when the chain breaks.
void VttbPlzIdxToCityName(VttbHandle* handle, uint32_t plzIdx, char* out, int outSize);
