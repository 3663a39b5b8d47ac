/*
 * Lays out one category's POI data as bytes appended to table 14 and records in the category entry
 * where each part landed. AppendPoiData writes the coordinates first, either as three-word
 * six-form records or, in the split form, as row groups, tile groups and 15-bit offsets within a
 * tile. It then writes two bit-packed reference lists whose widths come from WidestBits and
 * BitsFor. Every offset stored in the entry counts from the start of table14, so it includes bytes
 * that earlier categories appended.
 */
#include "writer/poi_data.h"

#include <stdexcept>

namespace writer {

namespace {

// One group record: the tile number it covers, the index of its first member and its member count,
// each written as a u16; the 0xFFFF checks in AppendPoiData keep first and count within 16 bits.
struct Group {
  uint16_t word;
  uint32_t first;
  uint32_t count;
};

void PutGroups(ByteWriter& w, const std::vector<Group>& groups) {
  for (const Group& g : groups) w.U16(g.word).U16(g.first).U16(g.count);
}

Bytes References(const std::vector<PoiDataPoi>& pois, uint32_t PoiDataPoi::*field, uint32_t bits) {
  BitWriter b;
  for (const PoiDataPoi& p : pois) b.Put(p.*field, static_cast<int>(bits));
  return b.Data();
}

// The OR of all values has the same top bit as their maximum, so the width fits the largest value:
// 5 and 9 give 13, hence 4 bits.
uint32_t WidestBits(const std::vector<PoiDataPoi>& pois, uint32_t PoiDataPoi::*field) {
  uint32_t widest = 0;
  for (const PoiDataPoi& p : pois) widest |= p.*field;
  return BitsFor(widest);
}

}  // namespace

// v = 0 gives 1, 255 gives 8 and 256 gives 9; the loop stops at 32.
uint32_t BitsFor(uint32_t v) {
  uint32_t bits = 1;
  while (bits < 32 && (v >> bits) != 0) bits++;
  return bits;
}

// For example, east 0x123456 and north 0xABCDEF give 0x1234, 0xABCD and 0xEF56.
void SixForm(uint32_t east, uint32_t north, uint16_t w[3]) {
  w[0] = static_cast<uint16_t>(east >> 8);
  w[1] = static_cast<uint16_t>(north >> 8);
  w[2] = static_cast<uint16_t>(((north & 0xFF) << 8) | (east & 0xFF));
}

void AppendPoiData(Bytes& table14, const PoiDataCategory& c, PoiCategoryEntry& e) {
  // The Off fields are measured from table14's start, not from this category's first byte.
  const auto base = static_cast<uint32_t>(table14.size());
  ByteWriter w;
  e.nObj1 = static_cast<uint32_t>(c.pois.size());
  e.Off1 = base;
  if (c.split) {
    if (c.pois.size() > 0xFFFF) throw std::invalid_argument("a split-form category holds at most 65535 POIs");
    std::vector<Group> rows;   // level 1: north tile, members are tiles
    std::vector<Group> tiles;  // level 2: east tile, members are POIs
    // A POI opens a new tile group when its 32,768 m row or tile differs from the previous POI's.
    // A row reached again after another row opens a new row group, which keeps the POI order.
    for (uint32_t i = 0; i < c.pois.size(); i++) {
      auto north = static_cast<uint16_t>(c.pois[i].north >> 15);
      auto east = static_cast<uint16_t>(c.pois[i].east >> 15);
      bool newRow = rows.empty() || rows.back().word != north;
      if (newRow || tiles.back().word != east) {
        if (newRow) rows.push_back({north, static_cast<uint32_t>(tiles.size()), 0});
        tiles.push_back({east, i, 0});
        rows.back().count++;
      }
      tiles.back().count++;
    }
    if (rows.size() > 0xFFFF || tiles.size() > 0xFFFF) throw std::invalid_argument("too many tiles in one category");
    e.FlgA = static_cast<uint16_t>(e.FlgA | 0x8000);
    e.t1p1 = static_cast<uint16_t>(rows.size());
    e.t1p2 = static_cast<uint16_t>(tiles.size());
    PutGroups(w, rows);
    PutGroups(w, tiles);
    // The coordinates follow both group lists, and each keeps only its low 15 bits, the offset
    // within its tile: east 40000 lies in tile 1 and is stored as 7232.
    e.Off2 = base + static_cast<uint32_t>(w.Size());
    for (const PoiDataPoi& p : c.pois) w.U16(p.east & 0x7FFF).U16(p.north & 0x7FFF);
  } else {
    e.FlgA = static_cast<uint16_t>(e.FlgA & 0x7FFF);
    e.t1p1 = e.t1p2 = 0;
    for (const PoiDataPoi& p : c.pois) {
      uint16_t six[3];
      SixForm(p.east, p.north, six);
      w.U16(six[0]).U16(six[1]).U16(six[2]);
    }
    // Without groups, the coordinate records start right at Off1.
    e.Off2 = e.Off1;
  }
  e.Off3 = base + static_cast<uint32_t>(w.Size());
  e.nObj3 = e.nObj1;
  // A preset width is used as given; 0 takes the width of the largest reference.
  e.Bits3 = c.bits3 ? c.bits3 : WidestBits(c.pois, &PoiDataPoi::addrRef);
  w.Raw(References(c.pois, &PoiDataPoi::addrRef, e.Bits3));
  e.Off4 = base + static_cast<uint32_t>(w.Size());
  e.nObj4 = e.nObj1;
  e.Bits4 = c.bits4 ? c.bits4 : WidestBits(c.pois, &PoiDataPoi::nameRef);
  w.Raw(References(c.pois, &PoiDataPoi::nameRef, e.Bits4));
  table14.insert(table14.end(), w.Data().begin(), w.Data().end());
}

}  // namespace writer
