/*
 * Clears a POI record in place, emptying each text by its first byte and zeroing flags and
 * numbers.
 */
#include "access/records.h"

void VtxbZeroPoi(VtxbPoi* poi) {
  if (!poi) return;
  poi->name[0] = poi->phone[0] = poi->street[0] = poi->house[0] = poi->coords[0] = 0;
  for (int i = 0; i < 3; i++) {
    poi->addrValid[i] = 0;
    poi->addrStreet[i][0] = poi->addrStrTyp[i][0] = 0;
    poi->addrCity[i][0] = poi->addrCityDetail[i][0] = 0;
    poi->addrPlz[i][0] = poi->addrPlzDetail[i][0] = 0;
  }
  poi->lonMeters = poi->latMeters = 0;
  poi->lon = poi->lat = 0.0;
}
