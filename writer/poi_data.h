// Encoder of the POI data of one category (table 14 of a POI file): the
// coordinate sub-tables in the six or the split form, then the bit-packed
// address references and name references.
#pragma once
#include <cstdint>
#include <vector>

#include "writer/byte_writer.h"
#include "writer/poi_writer.h"

namespace writer {

struct PoiDataPoi {
  uint32_t east = 0;     // metres east of the map origin (24 bits)
  uint32_t north = 0;    // metres north of the map origin (24 bits)
  uint32_t addrRef = 0;  // POI number in the TAB file (0: none)
  uint32_t nameRef = 0;  // 1-based offset of the name record in "Data1" (0: no texts)
};

struct PoiDataCategory {
  bool split = false;  // coordinates in the split form (bit 15 of FlgA)
  std::vector<PoiDataPoi> pois;
  // Bits per reference; 0 takes the fewest bits that hold the largest value.
  uint32_t bits3 = 0;
  uint32_t bits4 = 0;
};

// Appends the category's four sub-tables to table14 and fills the entry's
// FlgA bit 15, t1p1, t1p2, nObj1, Off1 to Off4, nObj3, Bits3, nObj4 and
// Bits4 (the other fields stay as they are). In the split form, runs of
// consecutive POIs on the same tile share a level-2 group and runs of
// consecutive groups in the same row share a level-1 group, so the POI
// order is kept; a category in the split form holds at most 65535 POIs.
void AppendPoiData(Bytes& table14, const PoiDataCategory& category, PoiCategoryEntry& entry);

// Fewest bits that hold v (at least 1).
uint32_t BitsFor(uint32_t v);

// The six form of a position, W0 W1 W2.
void SixForm(uint32_t east, uint32_t north, uint16_t w[3]);

}  // namespace writer
