// A small map set description for the POI listing tests: languages, names
// and a TAB town; the tests add the categories.
#pragma once
#include "support/map_set.h"

// Category names 1 Tankstelle/Petrol Station, 2 Hotel (GER only); company 1
// Aral; restaurant 1 Burger Place. The TAB file: cities Musterstadt (0) and
// Musterstadt-Nord (1), PLZ 12345 (0) and 12346 (1); city/PLZ entry 0 is
// 12345 Musterstadt in both forms, entry 1 is 12345 Musterstadt brief and
// 12346 Musterstadt-Nord detailed. Streets: 0 Haupt (type Str, entry 0),
// 1 Linden (type Weg, entry 1), 2 Markt (no type, entry 0), 3 Ring (Str,
// entry 0).
inline mapset::MapSetDesc TownSample() {
  mapset::MapSetDesc d;
  d.poi.languages = {"GER", "ENG"};
  d.poi.catNames = {
      {{{"GER", "Tankstelle"}, {"ENG", "Petrol Station"}}, 1, {}},
      {{{"GER", "Hotel"}}, 2, {}},
  };
  d.poi.compNames = {{{{"GER", "Aral"}}, 0, {}}};
  d.poi.restNames = {{{{"ENG", "Burger Place"}}, 0, {}}};
  d.tab.cities = {"Musterstadt", "Musterstadt-Nord"};
  d.tab.plzs = {"12345", "12346"};
  d.tab.cityPlz = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  d.tab.types = {"Str", "Weg"};
  auto street = [](const char* name, uint32_t type, uint32_t entry) {
    writer::TabStreet s;
    s.name = name;
    s.type = type;
    s.cityPlz = entry;
    return s;
  };
  d.tab.streets = {street("Haupt", 0, 0), street("Linden", 1, 1), street("Markt", writer::kTabNone, 0),
                   street("Ring", 0, 0)};
  return d;
}

// A POI with texts at a position, on the given streets.
inline mapset::MapSetPoi TownPoi(const char* name, const char* phone, const char* street, const char* house,
                                 uint32_t east, uint32_t north, std::vector<mapset::MapSetAddress> streets = {}) {
  mapset::MapSetPoi p;
  p.text = writer::PoiText{name, phone, street, house};
  p.east = east;
  p.north = north;
  p.streets = std::move(streets);
  return p;
}
