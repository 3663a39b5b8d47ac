// A whole consistent map set (POI, TAB and map file) from one readable
// description: categories with their POIs, each POI with its texts, its
// position and the TAB streets it lies on. The POI texts are encoded into
// "Data1" and its dictionary, the category data into table 14, and every
// POI becomes a POI of the TAB file whose number the POI file stores and
// which the records of its streets list. Free of any test framework, so
// that programs (benchmarks, tools) can build map sets with it too.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writer/byte_writer.h"
#include "writer/map_writer.h"
#include "writer/poi_text.h"
#include "writer/poi_writer.h"
#include "writer/tab_writer.h"

namespace mapset {

// One street of a POI's address: a 0-based street of MapSetDesc::tab and,
// optionally, the 0-based city/PLZ entry in force for the POI there (a
// context marker before its item; without one the street's default entry).
struct MapSetAddress {
  MapSetAddress(uint32_t s, std::optional<uint32_t> entry = std::nullopt) : street(s), cityPlz(entry) {}
  uint32_t street;
  std::optional<uint32_t> cityPlz;
};

struct MapSetPoi {
  std::optional<writer::PoiText> text;  // none: the name reference is 0
  uint32_t east = 0;                    // metres east of the origin (24 bits)
  uint32_t north = 0;                   // metres north of the origin (24 bits)
  std::vector<MapSetAddress> streets;   // at most three
  // Stored instead of what the set derives (for broken references).
  std::optional<uint32_t> addrRef;
  std::optional<uint32_t> nameRef;
};

struct MapSetCategory {
  // Names and flags of the entry; the data fields are filled from pois.
  writer::PoiCategoryEntry entry;
  bool split = false;  // coordinates in the split form
  std::vector<MapSetPoi> pois;
  uint32_t bits3 = 0;  // 0: the fewest bits that hold the references
  uint32_t bits4 = 0;
};

struct MapSetDesc {
  // Languages and name families; the text tables, table 14 and the
  // category table are filled from categories.
  writer::PoiFileDesc poi;
  std::vector<MapSetCategory> categories;
  // Cities, PLZ, city/PLZ entries, street types and streets; every POI of
  // the categories is added as a TAB POI (numbered after those already in
  // tab.pois) and as an item of the records of its streets.
  writer::TabFile tab;
  writer::MapFileDesc map = writer::MapWithOrigin(10.0, 50.0, 60.0);
};

// The three file descriptions, laid out and consistent; change single
// fields here to break a file on purpose before building it.
struct MapSetParts {
  writer::PoiFileDesc poi;
  writer::TabFile tab;
  writer::MapFileDesc map;
};

struct MapSetFiles {
  writer::Bytes poi;
  writer::Bytes tab;
  writer::Bytes map;
};

MapSetParts LayOutMapSet(const MapSetDesc& desc);
MapSetFiles BuildMapSet(const MapSetParts& parts);

// Writes dir/WCE_A.POI, dir/WCE_A.TAB and dir/WCE_A.MAP; false on failure.
bool WriteMapSet(const std::string& dir, const MapSetFiles& files);
bool WriteMapSet(const std::string& dir, const MapSetDesc& desc);

// dir joined with name by the system's directory separator.
std::string MapSetPath(const std::string& dir, const std::string& name);

}  // namespace mapset
