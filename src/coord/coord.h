// Conversions between the stored forms of a position (six form: three
// 16-bit words; split form: tile numbers and 15-bit parts), metre offsets
// east and north of the map origin, degrees and Gauss-Krueger grid values.
// Pure functions; out-pointers must be valid.
#pragma once
#include <cstdint>

uint32_t CoordSixToLonMeters(uint16_t w0, uint16_t w1, uint16_t w2);
uint32_t CoordSixToLatMeters(uint16_t w0, uint16_t w1, uint16_t w2);
void CoordSplitToSix(uint16_t s0, uint16_t s1, uint16_t s2, uint16_t s3, uint16_t* w0, uint16_t* w1, uint16_t* w2);
void CoordSixToSplit(uint16_t w0, uint16_t w1, uint16_t w2, uint16_t* s0, uint16_t* s1, uint16_t* s2, uint16_t* s3);
void OffsetToCoord(double lon0, double lat0, double refLat, uint32_t lonMeters, uint32_t latMeters, double* lon,
                   double* lat);

void CoordToOffset(double lon0, double lat0, double refLat, double lon, double lat, int32_t* lonMeters,
                   int32_t* latMeters);
int32_t DegDistance(double lon1, double lat1, double lon2, double lat2);
void DegToGk(double lat, double lon, int32_t* easting, int32_t* northing);
void GkToDeg(uint32_t easting, uint32_t northing, double* lat, double* lon);
