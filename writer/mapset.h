// A whole map set from one readable description: the POI file, the TAB file
// and the map file (and, when the description has favourites, a favourites
// file), consistent with one another. Positions are given in degrees and
// addresses by street, city and postcode; the writer derives everything the
// files store from these: metre offsets from the map origin, the POI order
// and numbers, the text tables, the city/PLZ entries, the street records with
// their context markers and the street codes. mkmapset, the tests and the
// benchmarks all build their map sets through here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "writer/byte_writer.h"
#include "writer/fav_writer.h"
#include "writer/map_writer.h"
#include "writer/poi_text.h"
#include "writer/poi_writer.h"

namespace writer {

// "No item" in the optional 0-based references below.
constexpr uint32_t kMapSetNone = 0xFFFFFFFFu;

// The city and postcode an address names, each in brief and in detailed
// form (0-based indexes into MapSetDesc::cities and ::postcodes).
struct MapSetPlace {
  uint32_t city = 0;
  uint32_t cityDetail = 0;
  uint32_t postcode = 0;
  uint32_t postcodeDetail = 0;

  static MapSetPlace Of(uint32_t city, uint32_t postcode) { return {city, city, postcode, postcode}; }
  bool operator==(const MapSetPlace& o) const {
    return city == o.city && cityDetail == o.cityDetail && postcode == o.postcode &&
           postcodeDetail == o.postcodeDetail;
  }
};

struct MapSetStreet {
  std::string name;
  std::string type;   // street-type text; empty: none
  MapSetPlace place;  // where the street lies by default
};

// One street of a POI; place overrides the street's own city and postcode
// for this POI (a street that runs through two towns).
struct MapSetAddress {
  uint32_t street = 0;
  std::optional<MapSetPlace> place;
};

struct MapSetCategory {
  uint32_t name = 0;                  // index into catNames
  uint32_t company = kMapSetNone;     // index into compNames
  uint32_t restaurant = kMapSetNone;  // index into restNames
  bool split = false;                 // positions in the split form
};

struct MapSetPoi {
  uint32_t category = 0;  // index into categories
  PoiText text;           // name, phone, street and house number as shown
  double lat = 0;         // degrees, north positive
  double lon = 0;         // degrees, east positive
  std::vector<MapSetAddress> streets;  // none to three
};

struct MapSetDesc {
  std::string title;  // the sub-name of the three headers
  // Map origin and the latitude whose cosine scales east-west distances.
  // Every position lies east and north of the origin, within 16,777 km.
  double originLat = 0;
  double originLon = 0;
  double refLat = 0;
  std::vector<std::string> languages;  // 3-character codes
  // Names in several languages; each text's language is one of languages.
  std::vector<PoiName> catNames;
  std::vector<PoiName> compNames;
  std::vector<PoiName> restNames;
  // Category numbers (what `cats` prints and `pois` takes) are positions here.
  std::vector<MapSetCategory> categories;
  std::vector<std::string> cities;
  std::vector<std::string> postcodes;
  std::vector<MapSetStreet> streets;
  // Within a category the POIs keep this order. A split-form category groups
  // runs of consecutive POIs on the same 32,768 m tile, so POIs sorted by
  // tile row and tile give the fewest groups.
  std::vector<MapSetPoi> pois;
  // Scales, icons and page index of the map file; its origin, reference
  // latitude and sub-name are taken from the fields above.
  MapFileDesc map;
  std::optional<FavFile> favourites;
  std::string favouritesName = "FAVOURITES.DAT";
};

// What a description error concerns: the item and its 0-based position in
// its list (for kSet the position is 0).
enum class MapSetItem { kSet, kCatName, kCompany, kRestaurant, kCategory, kCity, kPostcode, kStreet, kPoi, kFavourite };

class MapSetError : public std::runtime_error {
 public:
  MapSetError(MapSetItem item, size_t index, const std::string& message)
      : std::runtime_error(message), item(item), index(index) {}
  MapSetItem item;
  size_t index;
};

struct MapSetFile {
  std::string name;  // file name inside the map-set directory
  Bytes bytes;
};

// The files of the set: WCE_A.POI, WCE_A.TAB, WCE_A.MAP and, with
// favourites, the favourites file. Throws MapSetError for a description
// that the files cannot hold or navdump could not read back as given (too
// long texts, positions off the map, references to nothing, too many POIs
// in a split-form category, ...). Linear in the size of the description.
std::vector<MapSetFile> BuildMapSet(const MapSetDesc& desc);

// Writes the files into dir (created when missing) so that an existing map
// set there is either left as it was or replaced whole: every file is first
// written to a temporary file beside its target, and only when all are
// complete are they renamed over the targets. Refuses, before writing
// anything, a target that is not a regular file and another case form of a
// target name (wce_a.poi beside WCE_A.POI), which navdump would read instead.
// Throws std::runtime_error with a message naming the path.
void WriteMapSetFiles(const std::vector<MapSetFile>& files, const std::string& dir);

// East and north metre offsets of a position from the origin, rounded to
// whole metres: north = (lat - lat0) * 111194.44..., east = (lon - lon0) *
// 111194.44... * cos(refLat). False when the position lies west or south of
// the origin or more than 0xFFFFFF m away.
bool DegreesToOffsets(const MapSetDesc& desc, double lat, double lon, uint32_t* east, uint32_t* north);

// Limits of what navdump reads back in full.
constexpr size_t kMapSetPoiTextMax = 63;       // each POI text field
constexpr size_t kMapSetRecordMax = 100;       // encoded bytes of a POI's texts
constexpr size_t kMapSetAddressTextMax = 62;   // street, city and postcode names
constexpr size_t kMapSetTypeMax = 31;          // street-type texts
constexpr size_t kMapSetNameTextMax = 255;     // category, company, restaurant names
constexpr size_t kMapSetSplitPoisMax = 65535;  // POIs of a split-form category

}  // namespace writer
