/*
 * Checks that VtxbZeroPoi, on a record filled with 'x' bytes, clears the first byte of each listed
 * text field, the three address flags and the four coordinates, while the bytes after each text's
 * first stay 'x'.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "access/records.h"

namespace {

TEST(VtxbZeroPoi, EmptiesTextsByTheirFirstByteAndZeroesNumbers) {
  VtxbPoi poi;
  std::memset(&poi, 'x', sizeof poi);
  VtxbZeroPoi(&poi);
  for (const char* text : {poi.name, poi.phone, poi.street, poi.house, poi.coords}) {
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'x');
  }
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(poi.addrValid[i], 0);
    for (const char* text : {poi.addrStreet[i], poi.addrStrTyp[i], poi.addrCity[i], poi.addrCityDetail[i],
                             poi.addrPlz[i], poi.addrPlzDetail[i]}) {
      EXPECT_EQ(text[0], 0);
      EXPECT_EQ(text[63], 'x');
    }
  }
  EXPECT_EQ(poi.lonMeters, 0);
  EXPECT_EQ(poi.latMeters, 0);
  EXPECT_EQ(poi.lon, 0.0);
  EXPECT_EQ(poi.lat, 0.0);
}

}  // namespace
