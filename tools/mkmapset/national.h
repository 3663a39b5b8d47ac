// A generated map set of national size for the benchmarks: made-up towns,
// postcodes, streets and POIs spread over a region of about 650 by 900 km,
// the same for the same seed on every machine. Linear in its size.
#pragma once
#include <cstdint>

#include "writer/mapset.h"

namespace mkmapset {

struct NationalSize {
  uint32_t pois = 1000000;
  uint32_t categories = 60;  // a third of them in the split form
  uint32_t streets = 300000;
  uint32_t cities = 12000;   // at most 12,000 distinct names
  uint32_t postcodes = 8000;
  uint32_t favourites = 50000;
  uint32_t mapPages = 60000;  // at most 65,535
};

// Category 1 is the largest, in the six form, with a tenth of the POIs;
// every split-form category holds at most 65,535 POIs, sorted by tile.
// Most POIs lie on one street, some on two or three, a few on none, and one
// in a hundred is listed under a neighbouring postcode of its street.
writer::MapSetDesc NationalMapSet(uint64_t seed, const NationalSize& size = NationalSize());

}  // namespace mkmapset
