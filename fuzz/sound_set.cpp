#include "fuzz/sound_set.h"

#include "writer/fav_writer.h"
#include "writer/map_writer.h"
#include "writer/poi_writer.h"

namespace fuzzset {

namespace {

using writer::Bytes;
using writer::PoiCategoryEntry;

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
  d.categories = {
      PoiCategoryEntry::Named(1, 1, 0, 2),
      PoiCategoryEntry::Named(2, 0, 1, 1),
      PoiCategoryEntry::Named(0, 0, 0, 0),
      PoiCategoryEntry::Named(3, 0, 0, 0),
  };
  return d;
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
    case Kind::kTab: return Bytes();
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
    case Kind::kTab: break;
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
