/*
 * Tests the coordinate conversions. Three 16-bit words ("six" form) map to a 24-bit east offset
 * and a 24-bit north offset, and to a four-field "split" form and back. Metre offsets from an
 * origin convert to degrees and back, with a third argument whose cosine scales the east
 * direction. The file also covers spherical distance in metres, Gauss-Krüger conversion in both
 * directions, and INT32_MIN as the result whenever a double cannot be truncated to int32_t.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "coord/coord.h"

namespace {

// Packed form as three 16-bit words. Per the cases below, east is w0 << 8 | (w2 & 0xFF) and north
// is w1 << 8 | (w2 >> 8).
struct Six {
  uint16_t w0, w1, w2;
};
// Packed form as four fields of 9, 9, 15 and 15 bits. Per the cases, s0 is north >> 15, s1 is east
// >> 15, s2 is east & 0x7FFF and s3 is north & 0x7FFF.
struct Split {
  uint16_t s0, s1, s2, s3;
};

// Worked example for the first case: w2 = 0x9ABC gives east 0x1234BC from its low byte and north
// 0x56789A from its high byte. Then 0x1234BC splits into s1 = 0x24 and s2 = 0x34BC, and 0x56789A
// splits into s0 = 0xAC and s3 = 0x789A.
TEST(CoordForms, SixAndSplitFormsAndTheirOffsets) {
  const struct {
    Six six;
    Split split;
    uint32_t east, north;
  } cases[] = {
      {{0x1234, 0x5678, 0x9ABC}, {0x00AC, 0x0024, 0x34BC, 0x789A}, 0x1234BC, 0x56789A},
      {{0xFFFF, 0xFFFF, 0xFFFF}, {0x1FF, 0x1FF, 0x7FFF, 0x7FFF}, 0xFFFFFF, 0xFFFFFF},
      {{0, 0, 0}, {0, 0, 0, 0}, 0, 0},
      {{0x0080, 0x0001, 0x0102}, {0x0000, 0x0001, 0x0002, 0x0101}, 0x8002, 0x0101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.six.w0 << " " << c.six.w1 << " " << c.six.w2);
    EXPECT_EQ(CoordSixToLonMeters(c.six.w0, c.six.w1, c.six.w2), c.east);
    EXPECT_EQ(CoordSixToLatMeters(c.six.w0, c.six.w1, c.six.w2), c.north);
    Split s{};
    CoordSixToSplit(c.six.w0, c.six.w1, c.six.w2, &s.s0, &s.s1, &s.s2, &s.s3);
    EXPECT_EQ(s.s0, c.split.s0);
    EXPECT_EQ(s.s1, c.split.s1);
    EXPECT_EQ(s.s2, c.split.s2);
    EXPECT_EQ(s.s3, c.split.s3);
    Six w{};
    CoordSplitToSix(c.split.s0, c.split.s1, c.split.s2, c.split.s3, &w.w0, &w.w1, &w.w2);
    EXPECT_EQ(w.w0, c.six.w0);
    EXPECT_EQ(w.w1, c.six.w1);
    EXPECT_EQ(w.w2, c.six.w2);
  }
}

// Each input has the lowest bit just above its field set: 0x200 for the 9-bit fields and 0x8000
// for the 15-bit ones. Starting the outputs at 1 shows that they are overwritten with 0, not left
// alone.
TEST(CoordForms, SplitToSixDropsBitsOutsideTheFields) {
  Six w{1, 1, 1};
  CoordSplitToSix(0x200, 0x200, 0x8000, 0x8000, &w.w0, &w.w1, &w.w2);
  EXPECT_EQ(w.w0, 0);
  EXPECT_EQ(w.w1, 0);
  EXPECT_EQ(w.w2, 0);
}

TEST(CoordForms, SixToSplitAndBackIsTheIdentity) {
  // The values are chosen around byte and sign boundaries. 14 values per word give 2744 triples,
  // and the ASSERT stops at the first one that does not round-trip.
  const uint16_t samples[] = {0x0000, 0x0001, 0x007F, 0x0080, 0x00FF, 0x0100, 0x1234, 0x7FFF,
                              0x8000, 0x9ABC, 0xC3A5, 0xFF00, 0xFFFE, 0xFFFF};
  for (uint16_t w0 : samples) {
    for (uint16_t w1 : samples) {
      for (uint16_t w2 : samples) {
        Split s{};
        Six back{};
        CoordSixToSplit(w0, w1, w2, &s.s0, &s.s1, &s.s2, &s.s3);
        CoordSplitToSix(s.s0, s.s1, s.s2, s.s3, &back.w0, &back.w1, &back.w2);
        ASSERT_TRUE(back.w0 == w0 && back.w1 == w1 && back.w2 == w2) << w0 << " " << w1 << " " << w2;
      }
    }
  }
}

TEST(OffsetToCoord, ScalesMetresToDegrees) {
  double lon = 0, lat = 0;
  // With zero offsets the origin comes back exactly, so EXPECT_EQ is used rather than a tolerance.
  OffsetToCoord(6.0, 47.0, 60.0, 0, 0, &lon, &lat);
  EXPECT_EQ(lon, 6.0);
  EXPECT_EQ(lat, 47.0);
  // 111194 m is about one degree of latitude. The east offset gives about two degrees because
  // cos(60°) = 0.5 halves the metres per degree of longitude.
  OffsetToCoord(6.0, 47.0, 60.0, 111194, 111194, &lon, &lat);
  EXPECT_NEAR(lon, 7.999992005995503, 1e-12);
  EXPECT_NEAR(lat, 47.999996002997754, 1e-12);
  // Offsets are unsigned: the largest 24-bit offset lies north, not south.
  OffsetToCoord(0.0, 0.0, 0.0, 0xFFFFFF, 0xFFFFFF, &lon, &lat);
  EXPECT_NEAR(lat, 150.88, 0.01);
  EXPECT_NEAR(lon, 150.88, 0.01);
}

// Each degree of longitude is about 55597 m at the 60° reference. For the point 5°, 46°,
// truncating -55597.4… toward zero gives -55597, where flooring would give -55598. In the last
// case 0.00001° north is about 1.1 m and gives 1, while the same step east is about 0.56 m and
// gives 0.
TEST(CoordToOffset, TruncatesTowardZero) {
  const struct {
    double lon, lat;
    int32_t east, north;
  } cases[] = {
      {7.0, 48.0, 55597, 111194},
      {5.0, 46.0, -55597, -111194},
      {6.0, 47.0, 0, 0},
      {6.00001, 47.00001, 0, 1},
  };
  for (const auto& c : cases) {
    // The outputs start at 1 so the zero case shows they are written.
    int32_t east = 1, north = 1;
    CoordToOffset(6.0, 47.0, 60.0, c.lon, c.lat, &east, &north);
    EXPECT_EQ(east, c.east) << c.lon;
    EXPECT_EQ(north, c.north) << c.lat;
  }
}

TEST(DegDistance, SphericalLawOfCosines) {
  const struct {
    double lon1, lat1, lon2, lat2;
    int32_t metres;
  } cases[] = {
      {9, 50, 9, 51, 111194},
      {9, 50, 10, 50, 71473},
      {10, 50, 9, 50, 71473},
      {0, 0, 180, 0, 20015000},
      // Equal points whose cosine sum rounds to just above 1.
      {9, 8.0, 9, 8.0, 0},
      {-120, 12.0, -120, 12.0, 0},
      {9.5, 2.5, 9.5, 2.5, 0},
      {9.123456789, 50.987654321, 9.123456789, 50.987654321, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DegDistance(c.lon1, c.lat1, c.lon2, c.lat2), c.metres)
        << c.lon1 << "," << c.lat1 << " " << c.lon2 << "," << c.lat2;
  }
}

// Easting is 3500000 at 9° and the other two cases lie 393184 m on either side of it, so zone 3 is
// used even at 3° and 15°. Both of those points share a northing.
TEST(DegToGk, AlwaysZoneThree) {
  const struct {
    double lat, lon;
    int32_t easting, northing;
  } cases[] = {
      {50.0, 9.0, 3500000, 5540280},
      {54.0, 15.0, 3893184, 6001979},
      {54.0, 3.0, 3106816, 6001979},
  };
  for (const auto& c : cases) {
    int32_t e = 0, n = 0;
    DegToGk(c.lat, c.lon, &e, &n);
    EXPECT_EQ(e, c.easting) << c.lat << "," << c.lon;
    EXPECT_EQ(n, c.northing) << c.lat << "," << c.lon;
  }
}

TEST(GkToDeg, ZoneFromTheMillionsOfTheEasting) {
  // Zone 3 from the millions digit of 3500000 puts the central meridian at 9°, whatever the
  // northing.
  for (uint32_t northing : {0u, 5540280u, 6001979u}) {
    double lat = 0, lon = 0;
    GkToDeg(3500000, northing, &lat, &lon);
    EXPECT_EQ(lon, 9.0) << northing;
  }
  double lat = 0, lon = 0;
  // The millions digit 4 selects zone 4, whose central meridian is 12°.
  GkToDeg(4500000, 5820000, &lat, &lon);
  EXPECT_EQ(lon, 12.0);
  EXPECT_NEAR(lat, 52.514568, 5e-7);
  // Round trip through zone 3.
  GkToDeg(3893184, 6001979, &lat, &lon);
  EXPECT_NEAR(lat, 54.0, 1e-4);
  EXPECT_NEAR(lon, 15.0, 1e-4);
}

TEST(CoordTruncation, ValuesOutsideTheIntegerRangeGiveTheIndefiniteValue) {
  int32_t east = 0, north = 0;
  // 1e6 degrees of longitude is about 5.6e10 m and lies outside int32_t, just as NaN does; both
  // give INT32_MIN.
  CoordToOffset(0.0, 0.0, 0.0, 1e6, std::numeric_limits<double>::quiet_NaN(), &east, &north);
  EXPECT_EQ(east, INT32_MIN);
  EXPECT_EQ(north, INT32_MIN);
  EXPECT_EQ(DegDistance(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0), INT32_MIN);
}

}  // namespace
