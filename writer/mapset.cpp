/*
 * Turns a MapSetDesc into the bytes of a POI file, a TAB file, a MAP file and optionally a
 * favourites file, and writes such files into a directory. BuildMapSet first checks the whole
 * description and reports the first fault as a MapSetError with its item kind and index. It then
 * orders the POIs by category; that order fixes both the text records and the 1-based POI numbers
 * that the POI data and the TAB street records share. The POI file is laid out before the TAB
 * file, whose header needs the POI data length and the data1 address.
 */
#include "writer/mapset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "writer/poi_data.h"
#include "writer/tab_writer.h"

namespace writer {

namespace {

namespace fs = std::filesystem;

constexpr double kMetresPerDegree = 111194.44444444444;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Items of a street record below 0xC00000 are POI numbers.
constexpr size_t kTabPoisMax = 0xBFFFFF;

// Every check reports through this, so the first fault found ends BuildMapSet, naming the item
// kind and its description index.
[[noreturn]] void Fail(MapSetItem item, size_t index, const std::string& message) {
  throw MapSetError(item, index, message);
}

// A text that navdump reads back whole: at most max bytes, none of them a
// byte that ends or structures a stored text (below lowest).
void CheckText(MapSetItem item, size_t index, const std::string& what, const std::string& text, size_t max,
               unsigned lowest = 1) {
  // The length counts bytes of the string, not characters of any multi-byte encoding.
  if (text.size() > max) {
    Fail(item, index,
         what + " is " + std::to_string(text.size()) + " characters long; at most " + std::to_string(max) +
             " are read back");
  }
  // With the default lowest of 1 only NUL is refused; POI texts pass 3, which refuses bytes 0, 1
  // and 2 as well.
  for (char c : text) {
    if (static_cast<unsigned char>(c) < lowest) {
      Fail(item, index, what + " holds the control byte " + std::to_string(static_cast<unsigned char>(c)));
    }
  }
}

void CheckNames(MapSetItem item, const std::vector<PoiName>& names, const std::vector<std::string>& languages) {
  for (size_t i = 0; i < names.size(); i++) {
    // A name needs at least one text. Each text's language must be one of the set's codes, but a
    // name need not carry every language.
    if (names[i].texts.empty()) Fail(item, i, "the name has no text");
    for (const PoiLangText& t : names[i].texts) {
      if (std::find(languages.begin(), languages.end(), t.lang) == languages.end()) {
        Fail(item, i, "language '" + t.lang + "' is not one of the set's languages");
      }
      CheckText(item, i, t.lang + " text", t.text, kMapSetNameTextMax);
    }
  }
}

bool PlaceIsValid(const MapSetDesc& d, const MapSetPlace& p) {
  return p.city < d.cities.size() && p.cityDetail < d.cities.size() && p.postcode < d.postcodes.size() &&
         p.postcodeDetail < d.postcodes.size();
}

void CheckRef(MapSetItem item, size_t index, uint32_t ref, size_t count, const char* what, bool optional = false) {
  // kMapSetNone passes only where optional is true; otherwise it fails like any index at or past
  // count.
  if (optional && ref == kMapSetNone) return;
  if (ref >= count) {
    Fail(item, index, std::string("names ") + what + " " + std::to_string(ref) + ", which does not exist");
  }
}

void CheckSet(const MapSetDesc& d) {
  constexpr MapSetItem kSet = MapSetItem::kSet;
  if (d.languages.empty()) Fail(kSet, 0, "the set has no languages");
  for (const std::string& code : d.languages) {
    // Exactly three bytes; CheckText then also refuses a NUL among them.
    if (code.size() != 3) Fail(kSet, 0, "language code '" + code + "' is not 3 characters long");
    CheckText(kSet, 0, "language code", code, 3);
  }
  CheckText(kSet, 0, "the title", d.title, 119);
  if (d.categories.empty()) Fail(kSet, 0, "the set has no categories");
  for (const auto* names : {&d.catNames, &d.compNames, &d.restNames}) {
    // NameNumber stores index + 1 in 16 bits, so 65535 names of one kind still give numbers up to
    // 0xFFFF.
    if (names->size() > 0xFFFF) Fail(kSet, 0, "more than 65535 names of one kind");
  }
  CheckNames(MapSetItem::kCatName, d.catNames, d.languages);
  CheckNames(MapSetItem::kCompany, d.compNames, d.languages);
  CheckNames(MapSetItem::kRestaurant, d.restNames, d.languages);
  for (size_t i = 0; i < d.categories.size(); i++) {
    const MapSetCategory& c = d.categories[i];
    CheckRef(MapSetItem::kCategory, i, c.name, d.catNames.size(), "category name");
    // A category must have a name, while company and restaurant may be kMapSetNone.
    CheckRef(MapSetItem::kCategory, i, c.company, d.compNames.size(), "company", true);
    CheckRef(MapSetItem::kCategory, i, c.restaurant, d.restNames.size(), "restaurant", true);
  }
  for (size_t i = 0; i < d.cities.size(); i++) {
    CheckText(MapSetItem::kCity, i, "the city name", d.cities[i], kMapSetAddressTextMax);
  }
  for (size_t i = 0; i < d.postcodes.size(); i++) {
    CheckText(MapSetItem::kPostcode, i, "the postcode", d.postcodes[i], kMapSetAddressTextMax);
  }
  for (size_t i = 0; i < d.streets.size(); i++) {
    const MapSetStreet& s = d.streets[i];
    CheckText(MapSetItem::kStreet, i, "the street name", s.name, kMapSetAddressTextMax);
    CheckText(MapSetItem::kStreet, i, "the street type", s.type, kMapSetTypeMax);
    // All four fields of a street's own place must name existing cities and postcodes.
    if (!PlaceIsValid(d, s.place)) Fail(MapSetItem::kStreet, i, "names a city or postcode that does not exist");
  }
  // POI numbers run from 1 to the count, so this keeps every number below 0xC00000, as the street
  // record items require.
  if (d.pois.size() > kTabPoisMax) Fail(kSet, 0, "more than " + std::to_string(kTabPoisMax) + " POIs");
  std::vector<size_t> perCategory(d.categories.size(), 0);
  for (size_t i = 0; i < d.pois.size(); i++) {
    const MapSetPoi& p = d.pois[i];
    constexpr MapSetItem kPoi = MapSetItem::kPoi;
    CheckRef(kPoi, i, p.category, d.categories.size(), "category");
    // CheckRef has just proved the index, so the counter is safe to index. The error fires on the
    // first POI past the limit in a split category, counting in description order.
    if (++perCategory[p.category] > kMapSetSplitPoisMax && d.categories[p.category].split) {
      Fail(kPoi, i,
           "category " + std::to_string(p.category) + " stores positions in the split form, which holds at most " +
               std::to_string(kMapSetSplitPoisMax) + " POIs");
    }
    CheckText(kPoi, i, "the name", p.text.name, kMapSetPoiTextMax, 3);
    CheckText(kPoi, i, "the phone", p.text.phone, kMapSetPoiTextMax, 3);
    CheckText(kPoi, i, "the street", p.text.street, kMapSetPoiTextMax, 3);
    CheckText(kPoi, i, "the house number", p.text.house, kMapSetPoiTextMax, 3);
    // The offsets are dropped here; BuildMapSet computes them again once every POI is known to
    // fit.
    uint32_t east, north;
    if (!DegreesToOffsets(d, p.lat, p.lon, &east, &north)) {
      Fail(kPoi, i, "the position lies west or south of the map origin, or more than 16,777,215 m from it");
    }
    if (p.streets.size() > 3) Fail(kPoi, i, "a POI lies on at most three streets");
    for (size_t k = 0; k < p.streets.size(); k++) {
      const MapSetAddress& a = p.streets[k];
      CheckRef(kPoi, i, a.street, d.streets.size(), "street");
      // Each street is compared only with those before it, so every repeat is found once.
      for (size_t j = 0; j < k; j++) {
        if (p.streets[j].street == a.street) Fail(kPoi, i, "street '" + d.streets[a.street].name + "' is named twice");
      }
      // A per-address place is optional; without one the street's own place applies.
      if (a.place && !PlaceIsValid(d, *a.place)) Fail(kPoi, i, "names a city or postcode that does not exist");
    }
  }
  if (d.favourites) {
    for (size_t i = 0; i < d.favourites->entries.size(); i++) {
      // Checked here so that FavFileBytes, which throws std::invalid_argument for such an entry,
      // is never reached with one.
      if (d.favourites->entries[i].lines.size() > 8) {
        Fail(MapSetItem::kFavourite, i, "a favourite has at most eight lines");
      }
    }
  }
}

// File order of the POIs: category by category, each in description order
// (a counting sort, so linear).
struct PoiOrder {
  std::vector<uint32_t> first;  // per category, and one past the last
  std::vector<uint32_t> poi;    // description indexes in file order
};

// Must run after CheckSet, because the categories are used as indexes unchecked. Example: with
// three categories and POI categories 2, 0, 2, 1, the counts give first = 0, 1, 2, 4 and poi = 1,
// 3, 0, 2.
PoiOrder OrderPois(const MapSetDesc& d) {
  PoiOrder o;
  o.first.assign(d.categories.size() + 1, 0);
  for (const MapSetPoi& p : d.pois) o.first[p.category + 1]++;
  for (size_t c = 0; c < d.categories.size(); c++) o.first[c + 1] += o.first[c];
  // next holds each category's write position, which starts at its first slot.
  std::vector<uint32_t> next(o.first.begin(), o.first.end() - 1);
  o.poi.resize(d.pois.size());
  for (uint32_t i = 0; i < d.pois.size(); i++) o.poi[next[d.pois[i].category]++] = i;
  return o;
}

struct PlaceHash {
  size_t operator()(const MapSetPlace& p) const {
    uint64_t h = p.city;
    // All four fields are mixed in, so places that differ in any field usually hash apart.
    for (uint32_t v : {p.cityDetail, p.postcode, p.postcodeDetail}) h = h * 0x9E3779B97F4A7C15ull + v;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The TAB file: city/PLZ entries in order of first use, street records that
// list each street's POIs in POI-number order with a context marker wherever
// the entry in force changes, and the streets of every POI.
Bytes BuildTab(const MapSetDesc& d, const PoiOrder& order, uint32_t poiDataLen, uint32_t data1Addr) {
  TabFile tab;
  tab.subName = d.title;
  tab.poiDataLen = poiDataLen;
  tab.data1Addr = data1Addr;
  tab.cities = d.cities;
  tab.plzs = d.postcodes;

  std::unordered_map<MapSetPlace, uint32_t, PlaceHash> entries;
  // Entries are numbered in order of first use: the streets' own places first, in street order,
  // then the POIs' places as met. Any one place always maps to a single entry.
  auto entryOf = [&](const MapSetPlace& p) {
    auto [it, added] = entries.emplace(p, static_cast<uint32_t>(tab.cityPlz.size()));
    if (added) tab.cityPlz.push_back(TabCityPlz{p.cityDetail, p.city, p.postcodeDetail, p.postcode});
    return it->second;
  };
  std::unordered_map<std::string, uint32_t> types;
  tab.streets.resize(d.streets.size());
  for (size_t s = 0; s < d.streets.size(); s++) {
    const MapSetStreet& in = d.streets[s];
    TabStreet& out = tab.streets[s];
    out.name = in.name;
    // Street types are kept once each in tab.types, in order of first use. A street without a type
    // keeps TabStreet's default type.
    if (!in.type.empty()) {
      auto [it, added] = types.emplace(in.type, static_cast<uint32_t>(tab.types.size()));
      if (added) tab.types.push_back(in.type);
      out.type = it->second;
    }
    out.cityPlz = entryOf(in.place);
  }

  // Each street's POI items, gathered in POI-number order.
  struct Item {
    uint32_t poiNr;
    uint32_t entry;
  };
  // A second counting pass: the range from itemStart[s] to itemStart[s + 1] becomes street s's
  // slice of items.
  std::vector<uint32_t> itemStart(d.streets.size() + 1, 0);
  for (const MapSetPoi& p : d.pois) {
    for (const MapSetAddress& a : p.streets) itemStart[a.street + 1]++;
  }
  for (size_t s = 0; s < d.streets.size(); s++) itemStart[s + 1] += itemStart[s];
  std::vector<Item> items(itemStart.back());
  std::vector<uint32_t> itemNext(itemStart.begin(), itemStart.end() - 1);
  tab.pois.resize(d.pois.size());
  // A POI's number is its file-order position plus 1, the same value BuildMapSet stores as
  // addrRef. Walking the numbers upward fills each street's slice in ascending order.
  for (uint32_t nr = 1; nr <= order.poi.size(); nr++) {
    const MapSetPoi& p = d.pois[order.poi[nr - 1]];
    std::vector<uint32_t>& streets = tab.pois[nr - 1].streets;
    for (const MapSetAddress& a : p.streets) {
      streets.push_back(a.street);
      TabStreet& st = tab.streets[a.street];
      // An address without its own place is listed under the street's home entry.
      uint32_t entry = a.place ? entryOf(*a.place) : st.cityPlz;
      items[itemNext[a.street]++] = Item{nr, entry};
      if (entry == st.cityPlz) continue;
      // The street also lies in the other city and postcode: list it there.
      const MapSetPlace& home = d.streets[a.street].place;
      // The first foreign place seeds both lists with the home city and postcode. So the lists
      // start with the home values and hold each value once.
      if (st.cities.empty()) st.cities.push_back(home.cityDetail);
      if (st.plzs.empty()) st.plzs.push_back(home.postcodeDetail);
      const MapSetPlace& at = *a.place;
      if (std::find(st.cities.begin(), st.cities.end(), at.cityDetail) == st.cities.end()) {
        st.cities.push_back(at.cityDetail);
      }
      if (std::find(st.plzs.begin(), st.plzs.end(), at.postcodeDetail) == st.plzs.end()) {
        st.plzs.push_back(at.postcodeDetail);
      }
    }
  }
  for (size_t s = 0; s < d.streets.size(); s++) {
    TabStreet& st = tab.streets[s];
    // The home entry is in force at the start of each record, so a marker is written only where an
    // item's entry differs from the one before. Example: home entry 0 with items (3, 0), (5, 2),
    // (7, 2), (9, 0) gives POI 3, context 2, POI 5, POI 7, context 0, POI 9.
    uint32_t inForce = st.cityPlz;
    for (uint32_t k = itemStart[s]; k < itemStart[s + 1]; k++) {
      if (items[k].entry != inForce) {
        inForce = items[k].entry;
        st.record.push_back(ContextItem(inForce));
      }
      st.record.push_back(PoiItem(items[k].poiNr));
    }
  }
  return BuildTabFile(tab);
}

// Category entries name names by 1-based number, 0 for none.
uint16_t NameNumber(uint32_t index) { return index == kMapSetNone ? 0 : static_cast<uint16_t>(index + 1); }

uint32_t LargestIcon(const std::vector<PoiName>& names) {
  uint32_t n = 0;
  // Yields 0 for no names; the icon table is sized to the largest icon number over all three
  // kinds.
  for (const PoiName& name : names) n = std::max(n, name.icon);
  return n;
}

}  // namespace

bool DegreesToOffsets(const MapSetDesc& d, double lat, double lon, uint32_t* east, uint32_t* north) {
  // Rounds half up to whole metres. East distances shrink by the cosine of refLat, one factor for
  // every position: with refLat 60, 0.001 degrees east gives 55.6 m and so 56.
  double n = std::floor((lat - d.originLat) * kMetresPerDegree + 0.5);
  double e = std::floor((lon - d.originLon) * kMetresPerDegree * std::cos(d.refLat * kRadiansPerDegree) + 0.5);
  // Written so that NaN fails too.
  if (!(n >= 0 && n <= 0xFFFFFF && e >= 0 && e <= 0xFFFFFF)) return false;
  *east = static_cast<uint32_t>(e);
  *north = static_cast<uint32_t>(n);
  return true;
}

std::vector<MapSetFile> BuildMapSet(const MapSetDesc& d) {
  // CheckSet must come first, because OrderPois and BuildTab index by category and street without
  // checks of their own.
  CheckSet(d);
  PoiOrder order = OrderPois(d);

  std::vector<PoiText> records;
  records.reserve(d.pois.size());
  // Records follow file order, so record k belongs to the POI numbered k + 1.
  for (uint32_t i : order.poi) records.push_back(d.pois[i].text);
  PoiTextTables texts = EncodePoiTexts(records);
  // Swapping in an empty vector releases the copied texts before the large tables are built; only
  // the encoded tables are needed later.
  records = std::vector<PoiText>();
  for (size_t k = 0; k < order.poi.size(); k++) {
    // The limit applies to the encoded length, which only EncodePoiTexts yields. The error names
    // the POI's description index, not its file position.
    if (texts.recordLength[k] > kMapSetRecordMax) {
      Fail(MapSetItem::kPoi, order.poi[k],
           "the POI's texts take " + std::to_string(texts.recordLength[k]) + " bytes encoded; at most " +
               std::to_string(kMapSetRecordMax) + " are read back");
    }
  }

  PoiFileDesc poi;
  poi.header.subName = d.title;
  poi.languages = d.languages;
  poi.catNames = d.catNames;
  poi.compNames = d.compNames;
  poi.restNames = d.restNames;
  // The icon table gets as many elements as the largest icon number any name uses.
  poi.iconTable.elems = std::max({LargestIcon(d.catNames), LargestIcon(d.compNames), LargestIcon(d.restNames)});
  poi.data1 = PoiRawTable{std::move(texts.data1), texts.data1Count, std::nullopt};
  poi.stringTable = PoiRawTable{std::move(texts.stringTable), texts.fragmentCount, std::nullopt};
  poi.stringIndexTable = PoiRawTable{std::move(texts.stringIndex), texts.nodeCount, std::nullopt};
  for (size_t c = 0; c < d.categories.size(); c++) {
    const MapSetCategory& mc = d.categories[c];
    PoiCategoryEntry entry = PoiCategoryEntry::Named(NameNumber(mc.name), NameNumber(mc.company),
                                                     NameNumber(mc.restaurant));
    PoiDataCategory data;
    data.split = mc.split;
    // k runs over this category's slice of the file order; k + 1 is the POI number that the TAB's
    // street records use.
    for (uint32_t k = order.first[c]; k < order.first[c + 1]; k++) {
      const MapSetPoi& p = d.pois[order.poi[k]];
      PoiDataPoi dp;
      // Cannot fail here, because CheckSet already refused every POI whose offsets are out of
      // range.
      DegreesToOffsets(d, p.lat, p.lon, &dp.east, &dp.north);
      dp.addrRef = k + 1;
      dp.nameRef = texts.recordOffset[k];
      data.pois.push_back(dp);
    }
    try {
      // A refusal of the category's data becomes a MapSetError naming category c.
      AppendPoiData(poi.poiData, data, entry);
    } catch (const std::invalid_argument& e) {
      Fail(MapSetItem::kCategory, c, e.what());
    }
    poi.categories.push_back(entry);
  }
  // The POI file must be laid out before the TAB file, which needs the POI data length and the
  // data1 address from it.
  PoiFile poiFile = LayOutPoiFile(poi);

  std::vector<MapSetFile> files;
  files.push_back({"WCE_A.POI", std::move(poiFile.bytes)});
  files.push_back({"WCE_A.TAB", BuildTab(d, order, static_cast<uint32_t>(poi.poiData.size()),
                                         poiFile.index[kPoiData1].addr)});
  // The set's origin, reference latitude and title replace whatever d.map holds, so the map and
  // the POI offsets share one origin.
  MapFileDesc map = d.map;
  map.originLon = d.originLon;
  map.originLat = d.originLat;
  map.refLat = d.refLat;
  map.subName = d.title;
  try {
    // Layout errors of the map file are reported as a MapSetError for the whole set.
    files.push_back({"WCE_A.MAP", BuildMapFile(map)});
  } catch (const std::invalid_argument& e) {
    Fail(MapSetItem::kSet, 0, std::string("the map file: ") + e.what());
  }
  if (d.favourites) files.push_back({d.favouritesName, FavFileBytes(*d.favourites)});
  return files;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The other names under which navdump looks for the same file: base and
// extension each in lower or upper case.
std::vector<std::string> OtherCaseForms(const std::string& name) {
  // Example: "WCE_A.POI" gives "wce_a.poi", "wce_a.POI" and "WCE_A.poi"; the name itself is left
  // out. A name without a dot has an empty extension.
  size_t dot = name.rfind('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  std::vector<std::string> forms;
  for (const std::string& b : {Lower(base), Upper(base)}) {
    for (const std::string& e : {Lower(ext), Upper(ext)}) {
      if (b + e != name && std::find(forms.begin(), forms.end(), b + e) == forms.end()) forms.push_back(b + e);
    }
  }
  return forms;
}

void RemoveAll(const std::vector<fs::path>& paths) {
  std::error_code ec;
  // Errors go into ec, so cleanup never throws over the error being reported.
  for (const fs::path& p : paths) fs::remove(p, ec);
}

}  // namespace

void WriteMapSetFiles(const std::vector<MapSetFile>& files, const std::string& dir) {
  std::error_code ec;
  // An existing directory is not an error. is_directory catches a path that exists as something
  // else.
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) throw std::runtime_error("cannot create the directory '" + dir + "'");
  for (const MapSetFile& f : files) {
    fs::path target = fs::path(dir) / f.name;
    fs::file_status st = fs::status(target, ec);
    // A missing target gives a status for which exists is false, so a new file passes.
    bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st)) {
      throw std::runtime_error("'" + target.string() + "' exists and is not a regular file");
    }
    for (const std::string& form : OtherCaseForms(f.name)) {
      fs::path other = fs::path(dir) / form;
      if (!fs::exists(other, ec)) continue;
      // On a file system that ignores case, the other form is the target itself; that is only
      // possible when a target exists.
      if (exists && fs::equivalent(other, target, ec)) continue;  // a file system that ignores case
      throw std::runtime_error("'" + other.string() + "' would be read instead of '" + target.string() +
                               "'; remove it first");
    }
  }
  // Nothing is written until every target has passed the checks above. On a write failure, all
  // temporary files so far are removed, the failing one included.
  std::vector<fs::path> temps;
  for (const MapSetFile& f : files) {
    fs::path tmp = fs::path(dir) / (f.name + ".tmp-mkmapset");
    temps.push_back(tmp);
    if (!WriteFile(tmp.string(), f.bytes)) {
      RemoveAll(temps);
      throw std::runtime_error("cannot write '" + tmp.string() + "'");
    }
  }
  for (size_t k = 0; k < files.size(); k++) {
    // Renames go in file order. When one fails, the temporary files from that one on are removed,
    // while files already renamed stay in place.
    fs::rename(temps[k], fs::path(dir) / files[k].name, ec);
    if (ec) {
      RemoveAll(std::vector<fs::path>(temps.begin() + static_cast<std::ptrdiff_t>(k), temps.end()));
      throw std::runtime_error("cannot rename '" + temps[k].string() + "' to '" + files[k].name +
                               "': " + ec.message());
    }
  }
}

}  // namespace writer
