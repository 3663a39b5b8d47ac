/*
 * Builds the sample POI description the header lists, and gives two shortcuts: one writes built
 * bytes into a TempDir, the other also opens them with VTPB_Open, which reports to stderr.
 */
#include "support/poi_sample.h"

using writer::PoiCategoryEntry;

writer::PoiFileDesc SamplePoiDesc() {
  writer::PoiFileDesc d;
  d.header.subName = "Sample";
  d.languages = {"GER", "ENG"};
  d.catNames = {
      {{{"GER", "Tankstelle"}, {"ENG", "Petrol Station"}}, 3, {}},
      {{{"GER", "Gastst\xE4tte"}, {"ENG", "Restaurant"}}, 4, {}},
      {{{"ENG", "Parking"}}, 5, {}},
      {{{"GER", "Bahnhof"}}, 6, {}},
      {{{"GER", "Sehensw\xFCrdigkeiten und Ausflugsziele der Region"}, {"ENG", "Sights"}}, 7, {}},
  };
  d.compNames = {
      {{{"GER", "Aral"}, {"ENG", "Aral"}}, 0, {}},
      {{{"GER", ""}}, 0, {}},
  };
  d.restNames = {
      {{{"ENG", "Burger Place"}}, 0, {}},
  };
  d.iconTable.elems = 7;
  // Entry 3 names both company 2 and restaurant 1, the mix the header says the company wins; its
  // count 70000 is above 65535.
  d.categories = {
      PoiCategoryEntry::Named(1, 1, 0, 12), PoiCategoryEntry::Named(0, 0, 0, 5),
      PoiCategoryEntry::Named(2, 0, 1, 3),  PoiCategoryEntry::Named(3, 2, 1, 70000),
      PoiCategoryEntry::Named(4, 0, 0, 0),
  };
  // Pads with default entries 5 to 10, so the push_back below lands at index 11.
  d.categories.resize(11);
  d.categories.push_back(PoiCategoryEntry::Named(5, 0, 0, 1));
  return d;
}

std::string WritePoi(const TempDir& dir, const writer::Bytes& bytes, const std::string& name) {
  std::string path = dir.File(name);
  writer::WriteFile(path, bytes);
  return path;
}

// A null from VTPB_Open gives an empty PoiPtr, for which no close runs; otherwise VTPB_Close runs
// when the pointer goes away.
PoiPtr OpenPoi(const TempDir& dir, const writer::Bytes& bytes, const std::string& name) {
  return PoiPtr(VTPB_Open(WritePoi(dir, bytes, name).c_str(), stderr));
}
