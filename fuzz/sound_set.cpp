#include "fuzz/sound_set.h"

#include "writer/fav_writer.h"
#include "writer/map_writer.h"
#include "writer/poi_data.h"
#include "writer/poi_text.h"
#include "writer/poi_writer.h"
#include "writer/tab_writer.h"

namespace fuzzset {

namespace {

using writer::Bytes;
using writer::PoiCategoryEntry;

// The POIs' texts; POI n (from 1) has record n - 1 and lies on the streets
// of POI n of the TAB file.
const std::vector<writer::PoiText> kTexts = {
    {"Aral Hauptstrasse", "0228 12345", "Hauptstrasse", "1"},
    {"Aral Ring", "", "Ring", "12a"},
    {"Burger Place", "0228 777", "Ring", "3"},
    {"Gastst\xE4tte zur Post", "", "Hauptstrasse", ""},
};

// Categories 0 (six form) and 1 (split form) have POIs with names and
// addresses; 2 is not in use; 3 has a name and no POIs; 5 has a POI without
// texts or address.
writer::PoiFileDesc PoiDesc() {
  writer::PoiFileDesc d;
  d.header.subName = "Fuzz";
  d.languages = {"GER", "ENG"};
  d.catNames = {
      {{{"GER", "Tankstelle"}, {"ENG", "Petrol Station"}}, 3, {}},
      {{{"GER", "Gastst\xE4tte"}, {"ENG", "Restaurant"}}, 4, {}},
      {{{"ENG", "Parking"}}, 5, {}},
  };
  d.compNames = {{{{"GER", "Aral"}, {"ENG", "Aral"}}, 0, {}}};
  d.restNames = {{{{"ENG", "Burger Place"}}, 0, {}}};
  d.iconTable.elems = 3;

  writer::PoiTextTables t = writer::EncodePoiTexts(kTexts);
  d.data1 = {t.data1, t.data1Count, {}};
  d.stringTable = {t.stringTable, t.fragmentCount, {}};
  d.stringIndexTable = {t.stringIndex, t.nodeCount, 48};

  d.categories = {
      PoiCategoryEntry::Named(1, 1, 0), PoiCategoryEntry::Named(2, 0, 1), PoiCategoryEntry::Named(0, 0, 0),
      PoiCategoryEntry::Named(3, 0, 0), PoiCategoryEntry::Named(0, 0, 0), PoiCategoryEntry::Named(3, 0, 1),
  };
  writer::PoiDataCategory six;
  six.pois = {{1200, 3400, 1, t.recordOffset[0]}, {1500, 3000, 2, t.recordOffset[1]}};
  writer::AppendPoiData(d.poiData, six, d.categories[0]);
  writer::PoiDataCategory split;
  split.split = true;
  split.pois = {{70000, 80000, 3, t.recordOffset[2]}, {70100, 80050, 4, t.recordOffset[3]},
                {300000, 200000, 0, 0}};
  writer::AppendPoiData(d.poiData, split, d.categories[1]);
  writer::PoiDataCategory plain;
  plain.pois = {{10, 20, 0, 0}};
  writer::AppendPoiData(d.poiData, plain, d.categories[5]);
  return d;
}

// Two cities and PLZ, three streets; POIs 1 to 4 of the POI file lie on
// them (POI 4 on two streets), POI 5 on none.
writer::TabFile TabDesc() {
  writer::TabFile f;
  f.subName = "Fuzz";
  f.cities = {"Bergdorf", "Talheim"};
  f.plzs = {"12345", "67890"};
  f.cityPlz = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  f.types = {"Strasse", "Weg"};
  auto street = [](const char* name, uint32_t cityPlz, std::vector<writer::TabItem> record, uint32_t type) {
    writer::TabStreet s;
    s.name = name;
    s.cityPlz = cityPlz;
    s.record = std::move(record);
    s.type = type;
    return s;
  };
  f.streets = {
      street("Hauptstrasse", 0, {writer::PoiItem(1), writer::ContextItem(1), writer::PoiItem(4)}, 0),
      street("Ring", 1, {writer::PoiItem(2, {0x04, 0x11, 0xAA, 0xBB}), writer::PoiItem(3), writer::PoiItem(4)}, 1),
      street("Am Markt", 0, {}, writer::kTabNone),
  };
  f.pois = {{{0}}, {{1}}, {{1}}, {{0, 1}}, {{}}};
  return f;
}

writer::MapFileDesc MapDesc() {
  writer::MapFileDesc d = writer::MapWithOrigin(6.5, 50.25, 50.5);
  d.subName = "Fuzz";
  d.scalesTitle = "Scales";
  d.pagesTitle = "Pages";
  for (uint32_t i = 0; i < 3; i++) {
    writer::MapScaleIcon s;
    s.value1 = 1000 * (i + 1);
    s.rows = 2;
    s.pixels = writer::PatternPixels(8, 2, static_cast<uint8_t>(i));
    d.scales.push_back(s);
  }
  d.fixedIcons = {{2, 2, writer::PatternPixels(2, 2, 7)}, {1, 3, writer::PatternPixels(1, 3, 9)}};
  for (uint32_t p = 0; p < 3; p++) {
    writer::MapPageEntry e;
    e.number = p + 1;
    e.shorts[0] = static_cast<uint16_t>(p);
    e.longs[0] = 0x100 * p;
    d.pages.push_back(e);
  }
  return d;
}

writer::FavFile FavDesc() {
  writer::FavFile f;
  writer::FavEntry home;
  home.title = u"Home";
  home.lines = {u"Hauptstra\u00DFe 1", u"Bonn"};
  home.dat = {1, 2, 3, 4, 5, 6};
  home.coords = {50.7, 7.1, -33.9, -151.2};
  writer::FavEntry work;
  work.title = u"Work";
  f.entries = {home, work};
  return f;
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kPoi: return "poi";
    case Kind::kTab: return "tab";
    case Kind::kMap: return "map";
    case Kind::kFav: return "fav";
  }
  return "";
}

Bytes SoundFile(Kind kind) {
  switch (kind) {
    case Kind::kPoi: return writer::BuildPoiFile(PoiDesc());
    case Kind::kTab: return writer::BuildTabFile(TabDesc());
    case Kind::kMap: return writer::BuildMapFile(MapDesc());
    case Kind::kFav: return writer::FavFileBytes(FavDesc());
  }
  return Bytes();
}

std::vector<Seed> Seeds(Kind kind) {
  std::vector<Seed> seeds;
  Bytes sound = SoundFile(kind);
  if (!sound.empty()) seeds.push_back({"sound", sound});
  switch (kind) {
    case Kind::kPoi: {
      // A company name without text and a name offset past the name table.
      writer::PoiFileDesc d = PoiDesc();
      d.compNames.push_back({{{"GER", ""}}, 0, {}});
      d.restNames[0].nameOffset = 0x7FFF;
      d.categories.push_back(PoiCategoryEntry::Named(1, 2, 0, 1));
      seeds.push_back({"names", writer::BuildPoiFile(d)});
      break;
    }
    case Kind::kTab: {
      // A block that is not in xa[], a record with a remainder, a street
      // without default entry.
      writer::TabFile f = TabDesc();
      f.streets[2].record = {writer::PoiItem(5, {0x10, 0x00, 0xAA}), writer::RawItem(0xC00000)};
      f.streets[2].tail = {0x01, 0xC0};
      f.streets[2].cityPlz = writer::kTabNone;
      f.pois[4].streets = {2};
      seeds.push_back({"records", writer::BuildTabFile(f)});
      break;
    }
    case Kind::kMap: {
      // The scales block behind the fixed icons, whose offsets from it then
      // wrap, and scale records without icons.
      writer::MapFileDesc d = MapDesc();
      d.scalesAddr = 0x9000;
      for (writer::MapScaleIcon& s : d.scales) s.pixels.clear();
      seeds.push_back({"wrapped", writer::BuildMapFile(d)});
      break;
    }
    case Kind::kFav: {
      writer::FavFile f = FavDesc();
      f.cutAt = writer::FavEntryEnd(f, 0) + 7;  // ends inside the second entry
      seeds.push_back({"cut", writer::FavFileBytes(f)});
      break;
    }
  }
  return seeds;
}

}  // namespace fuzzset
