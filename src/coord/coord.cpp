/*
 * Position arithmetic: packing between the six and split word forms, metre offsets from a map
 * origin, great-circle distance, and Gauss-Krueger grid values on the Bessel ellipsoid. Every
 * integer result passes through Truncate, so NaN or out-of-range values come out as INT32_MIN.
 * DegToGk and GkToDeg apply the same zone arithmetic in opposite directions.
 */
#include "coord/coord.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kDegreesPerMetre = 8.99325505870597e-06;
constexpr double kMetresPerDegree = 111194.44444444444;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kDegPerRad = 57.29577951308232;
// Bessel 1841 ellipsoid.
constexpr double kPolarRadius = 6398786.849;
constexpr double kSecondEccentricitySq = 0.0067192188;
constexpr double kMeridianQuadrant = 10000855.7646;
constexpr double kFalseEasting = 500000.0;
constexpr double kZoneMultiplier = 1000000.0;

// Float-to-integer conversions truncate toward zero. A value outside the
// 32-bit range, or NaN, has no such result; it gives INT32_MIN, the
// "integer indefinite" that the x86 conversion yields, instead of undefined
// behaviour.
int32_t Truncate(double v) {
  // The negated test also catches NaN, for which both comparisons are false; -0.7 gives 0, and
  // 2147483648.0 gives INT32_MIN.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

uint32_t CoordSixToLonMeters(uint16_t w0, uint16_t, uint16_t w2) {
  // w0 forms the upper 16 bits above the low byte of w2: w0 0x0102 and w2 0x3344 give 0x010244,
  // which is 66116.
  return static_cast<uint32_t>(w0) * 256u + (w2 & 0xFFu);
}

uint32_t CoordSixToLatMeters(uint16_t, uint16_t w1, uint16_t w2) {
  // Takes the high byte of w2 instead, so w1 0x0102 with w2 0x3344 gives 0x010233.
  return static_cast<uint32_t>(w1) * 256u + ((static_cast<uint32_t>(w2) >> 8) & 0xFFu);
}

// Round trips with CoordSixToSplit only while s0 and s1 are below 512 and s2 and s3 are below
// 0x8000, because the shift by 7 into 16 bits drops higher bits.
void CoordSplitToSix(uint16_t s0, uint16_t s1, uint16_t s2, uint16_t s3, uint16_t* w0, uint16_t* w1, uint16_t* w2) {
  *w0 = static_cast<uint16_t>((static_cast<uint32_t>(s1) << 7) | ((static_cast<uint32_t>(s2) >> 8) & 0x7Fu));
  *w1 = static_cast<uint16_t>((static_cast<uint32_t>(s0) << 7) | ((static_cast<uint32_t>(s3) >> 8) & 0x7Fu));
  *w2 = static_cast<uint16_t>(((static_cast<uint32_t>(s3) & 0xFFu) << 8) | (s2 & 0xFFu));
}

void CoordSixToSplit(uint16_t w0, uint16_t w1, uint16_t w2, uint16_t* s0, uint16_t* s1, uint16_t* s2, uint16_t* s3) {
  *s0 = static_cast<uint16_t>((w1 >> 7) & 0x1FF);
  *s1 = static_cast<uint16_t>((w0 >> 7) & 0x1FF);
  *s2 = static_cast<uint16_t>(((w0 & 0x7F) << 8) | (w2 & 0xFF));
  *s3 = static_cast<uint16_t>(((w1 & 0x7F) << 8) | ((w2 >> 8) & 0xFF));
}

// A metre east spans more longitude away from the equator, hence the division by cos(refLat); at
// refLat 60 the longitude offset doubles.
void OffsetToCoord(double lon0, double lat0, double refLat, uint32_t lonMeters, uint32_t latMeters, double* lon,
                   double* lat) {
  *lat = lat0 + latMeters * kDegreesPerMetre;
  *lon = lon0 + (lonMeters * kDegreesPerMetre) / std::cos(refLat * kRadPerDeg);
}

void CoordToOffset(double lon0, double lat0, double refLat, double lon, double lat, int32_t* lonMeters,
                   int32_t* latMeters) {
  *latMeters = Truncate((lat - lat0) * kMetresPerDegree);
  *lonMeters = Truncate(std::cos(refLat * kRadPerDeg) * ((lon - lon0) * kMetresPerDegree));
}

// Spherical law of cosines: the central angle in degrees times the metres in one degree; equal
// points give 0.
int32_t DegDistance(double lon1, double lat1, double lon2, double lat2) {
  double delta = std::fabs(lon1 - lon2);
  double s = std::sin(lat1 * kRadPerDeg) * std::sin(lat2 * kRadPerDeg);
  double k = std::cos(lat1 * kRadPerDeg) * std::cos(lat2 * kRadPerDeg);
  double c = std::cos(delta * kRadPerDeg) * k + s;
  // Rounding can push the sum just outside the domain of the arc cosine for
  // equal or nearly equal points.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  double angle = std::acos(c) * kDegPerRad;
  return Truncate(angle * kMetresPerDegree);
}

// The northing is the meridian arc g plus two series terms in l, the longitude difference from 9
// scaled by cos b. The easting always carries zone 3 as 3 * kZoneMultiplier plus kFalseEasting.
// Adding 0.5 before truncation rounds positive values.
void DegToGk(double lat, double lon, int32_t* easting, int32_t* northing) {
  double b = lat * kRadPerDeg;
  double g = 111120.61962 * lat - 15988.63853 * std::sin(2 * b) + 16.72995 * std::sin(4 * b) -
             0.02178 * std::sin(6 * b) + 0.00003 * std::sin(8 * b);
  double cosB = std::cos(b);
  double eta2 = kSecondEccentricitySq * cosB * cosB;
  double n = kPolarRadius / std::sqrt(1 + eta2);
  double t = std::sin(b) / cosB;
  double l = cosB * (lon - 9) * kRadPerDeg;
  double l2 = l * l;
  double north = g + n * t * l2 / 2 + n * t * l2 * l2 * (5 - t * t + 9 * eta2) / 24;
  double east = n * l + n * l2 * l * (1 - t * t + eta2) / 6 + n * l2 * l2 * l * (5 - 18 * t * t + t * t * t * t) / 120 +
                3 * kZoneMultiplier + kFalseEasting;
  *easting = Truncate(east + 0.5);
  *northing = Truncate(north + 0.5);
}

void GkToDeg(uint32_t easting, uint32_t northing, double* lat, double* lon) {
  // An easting of 3500000 gives zone 3 and y 0, so dl is 0 and lon is 3 * 3 = 9, the longitude
  // DegToGk subtracts.
  uint32_t zone = easting / 1000000u;
  double y = static_cast<double>(easting) - zone * kZoneMultiplier - kFalseEasting;
  double sigma = northing * (1.0 / kMeridianQuadrant);
  double s2 = sigma * sigma;
  // bf is the footpoint latitude in arc seconds, from a polynomial in the northing's fraction of
  // the meridian quadrant.
  double bfSeconds =
      325632.08677 * sigma *
      (1 + s2 * (-0.00831729565 + s2 * (0.00424914906 + s2 * (-0.00113566119 + s2 * (0.00022976983 + s2 * 0.00000562025)))));
  double bf = bfSeconds / 3600 * kRadPerDeg;
  double cosBf = std::cos(bf);
  double eta2 = kSecondEccentricitySq * cosBf * cosBf;
  double n = kPolarRadius / std::sqrt(1 + eta2);
  double t = std::tan(bf);
  double q = y / n;
  double q2 = q * q;
  *lat = (bf - q2 * t * (1 + eta2) / 2 + q2 * q2 * t * (5 + 3 * t * t + 6 * eta2 - 6 * eta2 * t * t) / 24) * kDegPerRad;
  double dl = q - q2 * q * (1 + 2 * t * t + eta2) / 6 + q2 * q2 * q * (5 + 28 * t * t + 24 * t * t * t * t) / 120;
  *lon = dl * kDegPerRad / cosBf + 3.0 * zone;
}
