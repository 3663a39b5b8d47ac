// Benchmark of the POI dump against xxd: writes a synthetic POI file whose
// "Data1" is large (64 MiB by default) and which holds one category of
// named POIs, then times `navdump -file F dump` and `xxd F`, both with
// their output thrown away, best of three runs each.
//
//   poi_dump_bench [MiB of "Data1"] [POIs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "writer/byte_writer.h"
#include "writer/poi_data.h"
#include "writer/poi_text.h"
#include "writer/poi_writer.h"

namespace {

writer::Bytes SyntheticPoiFile(size_t data1Bytes, uint32_t pois) {
  std::vector<writer::PoiText> texts;
  const char* streets[] = {"Hauptstrasse", "Bahnhofstrasse", "Marktplatz", "Kirchweg", "Am Ring"};
  for (uint32_t i = 0; i < pois; i++) {
    texts.push_back({"Tankstelle " + std::to_string(i), "0711 " + std::to_string(100000 + i), streets[i % 5],
                     std::to_string(i % 97 + 1)});
  }
  writer::PoiTextTables t = writer::EncodePoiTexts(texts);
  writer::PoiFileDesc d;
  d.header.subName = "Benchmark";
  d.languages = {"GER"};
  d.catNames = {{{{"GER", "Tankstelle"}}, 1, {}}};
  // The records come first; the rest of "Data1" is filler.
  d.data1.bytes = t.data1;
  uint32_t x = 12345;
  while (d.data1.bytes.size() < data1Bytes) {
    x = x * 1103515245u + 12345u;
    d.data1.bytes.push_back(static_cast<uint8_t>(x >> 16));
  }
  d.data1.elems = t.data1Count;
  d.stringTable.bytes = t.stringTable;
  d.stringTable.elems = t.fragmentCount;
  d.stringIndexTable.bytes = t.stringIndex;
  d.stringIndexTable.elems = t.nodeCount;

  // One six-form category: coordinates, address and name references.
  writer::PoiDataCategory category;
  for (uint32_t i = 0; i < pois; i++) {
    category.pois.push_back({(i * 37) & 0xFFFFFF, (i * 101) & 0xFFFFFF, i + 1, t.recordOffset[i]});
  }
  writer::PoiCategoryEntry cat = writer::PoiCategoryEntry::Named(1);
  writer::AppendPoiData(d.poiData, category, cat);
  d.categories = {cat};
  return writer::BuildPoiFile(d);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const uint32_t pois = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 20000;
  const std::string path = "/tmp/navdump_bench_wce_a.poi";
  writer::Bytes file = SyntheticPoiFile(mib << 20, pois);
  if (!writer::WriteFile(path, file)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("POI file: %zu bytes, \"Data1\" %zu MiB, %u POIs\n", file.size(), mib, pois);
  const std::string dump = std::string(NAVDUMP_EXE) + " -file " + path + " dump >/dev/null 2>/dev/null";
  const std::string xxd = "xxd " + path + " >/dev/null";
  BestSeconds(dump, 1);  // warm the page cache
  double dumpSeconds = BestSeconds(dump, 3);
  double xxdSeconds = BestSeconds(xxd, 3);
  std::printf("navdump dump: %.3f s\nxxd:          %.3f s\nratio:        %.2f\n", dumpSeconds, xxdSeconds,
              dumpSeconds / xxdSeconds);
  if (!std::getenv("KEEP")) std::remove(path.c_str());
  return 0;
}
