/*
 * Turns a MapSetDesc into three consistent file descriptions and then into bytes. LayOutMapSet
 * first encodes every POI text into the POI file's text tables. It then walks the categories in
 * order, adding each POI as a TAB POI and as an item in its streets' records, and fills each
 * category's data and entry. EntriesInForce and AddTabPoi share one per-street vector of the entry
 * in force, so a context marker is added only when a POI needs a different entry. BuildMapSet and
 * WriteMapSet then serialise the three files and store them under fixed names.
 */
#include "support/map_set.h"

#include <filesystem>
#include <stdexcept>

#include "writer/poi_data.h"

namespace mapset {

namespace {

// The city/PLZ entry in force at the end of each street's record: the
// street's default entry (entry 0 when it has none), or the last marker.
std::vector<uint32_t> EntriesInForce(const writer::TabFile& tab) {
  // The vector is index-aligned with tab.streets, and AddTabPoi both reads and updates it.
  std::vector<uint32_t> inForce;
  for (const writer::TabStreet& s : tab.streets) {
    uint32_t entry = s.cityPlz == writer::kTabNone ? 0 : s.cityPlz;
    for (const writer::TabItem& item : s.record) {
      // Values from 0xC00001 through 0xFFFFFF are context markers: 0xC00003 sets entry 2, and the
      // last marker in the record wins.
      if (item.value >= 0xC00001u && item.value <= 0xFFFFFFu) entry = item.value - 0xC00001u;
    }
    inForce.push_back(entry);
  }
  return inForce;
}

// Adds the POI to the TAB file and to the records of its streets, with a
// context marker where the entry it needs is not the one in force; returns
// its 1-based TAB POI number.
uint32_t AddTabPoi(writer::TabFile& tab, std::vector<uint32_t>& inForce, const MapSetPoi& p) {
  // This check runs before anything is added, so an oversized POI leaves tab unchanged.
  if (p.streets.size() > 3) throw std::invalid_argument("a POI lies on at most three streets");
  writer::TabPoi tp;
  for (const MapSetAddress& a : p.streets) tp.streets.push_back(a.street);
  tab.pois.push_back(tp);
  // Numbers are 1-based and follow the POIs already in tab.pois, so with two existing POIs the new
  // one gets 3.
  const auto number = static_cast<uint32_t>(tab.pois.size());
  for (const MapSetAddress& a : p.streets) {
    if (a.street >= tab.streets.size()) throw std::invalid_argument("POI lies on an unknown street");
    writer::TabStreet& s = tab.streets[a.street];
    // An explicit entry wins; otherwise the street's default applies, with kTabNone read as 0 just
    // as in EntriesInForce.
    const uint32_t wanted = a.cityPlz ? *a.cityPlz : (s.cityPlz == writer::kTabNone ? 0 : s.cityPlz);
    // A marker is written only on a change, so consecutive POIs on a street that need the same
    // entry share one marker.
    if (wanted != inForce[a.street]) {
      s.record.push_back(writer::ContextItem(wanted));
      inForce[a.street] = wanted;
    }
    s.record.push_back(writer::PoiItem(number));
  }
  return number;
}

}  // namespace

MapSetParts LayOutMapSet(const MapSetDesc& d) {
  // Starts from copies of the described files; the text tables, POI data and categories are
  // replaced below.
  MapSetParts parts{d.poi, d.tab, d.map};

  std::vector<writer::PoiText> texts;
  for (const MapSetCategory& c : d.categories) {
    for (const MapSetPoi& p : c.pois) {
      // Texts are collected in category-then-POI order, and the second loop takes their offsets
      // through nextText in the same order, so both loops must visit the POIs alike.
      if (p.text) texts.push_back(*p.text);
    }
  }
  writer::PoiTextTables t = writer::EncodePoiTexts(texts);
  parts.poi.data1 = {t.data1, t.data1Count, std::nullopt};
  parts.poi.stringTable = {t.stringTable, t.fragmentCount, std::nullopt};
  parts.poi.stringIndexTable = {t.stringIndex, t.nodeCount, 48};  // 6 bytes a node

  // Any POI data and categories in d.poi are dropped, so only the generated ones remain.
  parts.poi.poiData.clear();
  parts.poi.categories.clear();
  size_t nextText = 0;
  // Computed from the starting records, before any POI items are appended.
  std::vector<uint32_t> inForce = EntriesInForce(parts.tab);
  for (const MapSetCategory& c : d.categories) {
    writer::PoiDataCategory data;
    data.split = c.split;
    data.bits3 = c.bits3;
    data.bits4 = c.bits4;
    for (const MapSetPoi& p : c.pois) {
      writer::PoiDataPoi dp;
      dp.east = p.east;
      dp.north = p.north;
      const uint32_t tabNumber = AddTabPoi(parts.tab, inForce, p);
      // The TAB POI is added even when an explicit addrRef replaces its number.
      dp.addrRef = p.addrRef ? *p.addrRef : tabNumber;
      // A POI without text gets name reference 0 and does not advance nextText.
      const uint32_t textRef = p.text ? t.recordOffset[nextText++] : 0;
      dp.nameRef = p.nameRef ? *p.nameRef : textRef;
      data.pois.push_back(dp);
    }
    // The entry is copied so AppendPoiData can fill its data fields while the description stays
    // unchanged.
    writer::PoiCategoryEntry entry = c.entry;
    writer::AppendPoiData(parts.poi.poiData, data, entry);
    parts.poi.categories.push_back(entry);
  }
  return parts;
}

MapSetFiles BuildMapSet(const MapSetParts& parts) {
  return {writer::BuildPoiFile(parts.poi), writer::BuildTabFile(parts.tab), writer::BuildMapFile(parts.map)};
}

std::string MapSetPath(const std::string& dir, const std::string& name) {
  // std::filesystem joins the parts with the system's directory separator.
  return (std::filesystem::path(dir) / name).string();
}

bool WriteMapSet(const std::string& dir, const MapSetFiles& f) {
  // Writing stops at the first failure, and files already written stay on disk.
  return writer::WriteFile(MapSetPath(dir, "WCE_A.POI"), f.poi) &&
         writer::WriteFile(MapSetPath(dir, "WCE_A.TAB"), f.tab) &&
         writer::WriteFile(MapSetPath(dir, "WCE_A.MAP"), f.map);
}

bool WriteMapSet(const std::string& dir, const MapSetDesc& desc) {
  return WriteMapSet(dir, BuildMapSet(LayOutMapSet(desc)));
}

}  // namespace mapset
