// Builds a whole TAB ("VTTB") file from a readable description: cities,
// PLZ, city/PLZ entries, streets with names, types, default entries and
// street records, and the POIs with their one to three streets. The writer
// derives every table that follows from these (the name pool, the per-city
// and per-PLZ street lists and counts, the street codes, the more-data
// flags, the record offsets) so that the file is consistent; overrides then
// let a test break single values or descriptors on purpose. Linear in the
// size of the description.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace writer {

// "No item" in the fields below that hold a 0-based index; written as 0.
constexpr uint32_t kTabNone = 0xFFFFFFFFu;

// One element of tables 20 to 23: which city and PLZ (0-based indexes into
// TabFile::cities and TabFile::plzs) an address names, in detailed and in
// brief form.
struct TabCityPlz {
  uint32_t cityDetail = kTabNone;
  uint32_t cityBrief = kTabNone;
  uint32_t plzDetail = kTabNone;
  uint32_t plzBrief = kTabNone;
};

// One 3-byte item of a street record and the bytes written right behind it.
struct TabItem {
  uint32_t value = 0;
  Bytes more;  // a more-data block; empty for none
};

// POI poiNr (1-based), optionally followed by a more-data block. A POI that
// has a block anywhere gets its flag in table 40.
inline TabItem PoiItem(uint32_t poiNr, Bytes more = {}) { return TabItem{poiNr, std::move(more)}; }
// Context marker: city/PLZ entry cityPlz (0-based) is in force from here on.
inline TabItem ContextItem(uint32_t cityPlz) { return TabItem{0xC00001u + cityPlz, {}}; }
// Any 24-bit item as stored (0xC00000 is the marker that changes nothing).
inline TabItem RawItem(uint32_t value) { return TabItem{value, {}}; }

struct TabStreet {
  std::string name;
  uint32_t type = kTabNone;     // index into TabFile::types
  uint32_t cityPlz = kTabNone;  // default city/PLZ entry (table 26)
  // Cities and PLZ whose street lists hold the street (tables 37 and 38).
  // Empty: the detailed city, or PLZ, of the default entry.
  std::vector<uint32_t> cities;
  std::vector<uint32_t> plzs;
  std::vector<TabItem> record;
  Bytes tail;  // bytes after the last item
};

// A POI and the 0-based streets it lies on: none (street code 0), or one to
// three. A one-street POI on the last street, which no one-street code can
// name, is written as a two-street POI whose second street is none.
struct TabPoi {
  std::vector<uint32_t> streets;
};

// Replaces what the writer derives for one table. values, set and bits
// apply to tables of packed values (all but 0, 34 and 50); bytes and the
// descriptor fields to any table.
struct TabTableOverride {
  std::optional<std::vector<uint32_t>> values;  // the table's values
  std::map<uint32_t, uint32_t> set;             // single values: element -> value
  std::optional<uint32_t> bits;                 // width the values are packed with
  std::optional<Bytes> bytes;                   // the table's bytes as stored
  // Descriptor fields as written into the master index.
  std::optional<uint32_t> addr;
  std::optional<uint32_t> elems;
  std::optional<uint32_t> bitsOrLen;
};

struct TabFile {
  std::string magic = "VTTB";
  uint16_t version = 1;
  uint16_t subVersion = 0;
  std::string subName;
  uint16_t int1 = 0, int2 = 0, int3 = 0;
  std::optional<uint32_t> fileLen;  // default: the file's length
  uint32_t poiDataLen = 0;
  uint32_t data1Addr = 0;

  std::vector<std::string> cities;
  std::vector<std::string> plzs;
  std::vector<TabCityPlz> cityPlz;
  std::vector<TabStreet> streets;
  std::vector<std::string> types;  // street-type texts (table 34)
  uint32_t typeRecordLen = 0;      // default: the longest type and its NUL
  std::vector<TabPoi> pois;        // POI numbers count from 1

  std::map<int, TabTableOverride> overrides;  // by table number
};

// The file's bytes; throws std::invalid_argument for a description that
// names streets, cities, PLZ or entries that do not exist.
Bytes BuildTabFile(const TabFile& file);

}  // namespace writer
