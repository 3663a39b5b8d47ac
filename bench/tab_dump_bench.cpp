// Benchmark of the TAB dump against xxd: writes a national-size TAB file
// (300,000 streets, 1,000,000 POIs by default) with the TAB writer, then
// times `navdump -file F dump` (report and side files in a scratch
// directory, the report thrown away) and `xxd F`, best of three runs each.
//
//   tab_dump_bench [streets] [POIs] [scattered]
//
// With "scattered" the POIs of a street are spread over the whole POI
// range, as in a file whose POIs are sorted by category; otherwise the
// POIs of neighbouring streets have neighbouring numbers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "writer/tab_writer.h"

namespace {

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// The more-data block of a POI, the same in every record that lists it:
// most POIs have none; of those that have one, most blocks have a length
// the built-in table knows, a few must be measured by search.
writer::Bytes BlockOf(uint32_t poiNr) {
  uint32_t h = Mix(poiNr);
  switch (h % 16) {
    case 0: return {0x04, 0x11, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h >> 16)};
    case 1: return {0x02, 0x01, static_cast<uint8_t>(h >> 8)};
    case 2: return {0x0c, 0x77, 1, 2, 3, 4, 5, 6};
    case 3:
      if ((h >> 4) % 8 == 0) return {0x00, 0x05, static_cast<uint8_t>(h >> 8)};  // not in the table
      return {};
    default: return {};
  }
}

writer::TabFile NationalFile(uint32_t nStreets, uint32_t nPois, bool scattered) {
  writer::TabFile f;
  f.subName = "Benchmark";
  const uint32_t nCities = 12000;
  const uint32_t nPlzs = 8000;
  const uint32_t nEntries = 15000;
  for (uint32_t c = 0; c < nCities; c++) f.cities.push_back("Stadt " + std::to_string(c));
  for (uint32_t p = 0; p < nPlzs; p++) f.plzs.push_back(std::to_string(10000 + p * 11));
  for (uint32_t e = 0; e < nEntries; e++) {
    f.cityPlz.push_back({e % nCities, (e / 3) % nCities, e % nPlzs, (e / 3) % nPlzs});
  }
  f.types = {"Strasse", "Weg", "Platz", "Allee", "Gasse", "Ring", "Damm", "Ufer"};
  const char* names[] = {"Haupt", "Bahnhof", "Kirch", "Schul", "Garten", "Berg", "Wald", "Linden",
                         "Birken", "Muehlen", "Feld", "Wiesen", "Rosen", "Post", "Markt", "Ulmen"};
  f.streets.resize(nStreets);
  for (uint32_t s = 0; s < nStreets; s++) {
    writer::TabStreet& st = f.streets[s];
    st.name = std::string(names[s % 16]) + "strasse " + std::to_string(s % 4000);
    st.type = s % 9 == 8 ? writer::kTabNone : s % 9;
    st.cityPlz = s % nEntries;
    if (s % 4 == 0) st.record.push_back(writer::ContextItem((s + 7) % nEntries));
  }
  // Every POI on one street, some on two or three.
  f.pois.resize(nPois);
  for (uint32_t i = 0; i < nPois; i++) {
    uint32_t poiNr = i + 1;
    uint32_t h = Mix(poiNr * 2654435761u);
    uint32_t first = scattered ? h % nStreets : static_cast<uint32_t>(static_cast<uint64_t>(i) * nStreets / nPois);
    std::vector<uint32_t>& sv = f.pois[i].streets;
    sv.push_back(first);
    if (h % 100 < 10) sv.push_back((first + 1 + (h >> 8) % 50) % nStreets);
    if (h % 100 < 2) sv.push_back((first + 51 + (h >> 16) % 50) % nStreets);
    if (sv.size() == 3 && (sv[2] == sv[1] || sv[2] == sv[0])) sv.pop_back();
    if (sv.size() == 2 && sv[1] == sv[0]) sv.pop_back();
    for (uint32_t s : sv) f.streets[s].record.push_back(writer::PoiItem(poiNr, BlockOf(poiNr)));
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t streets = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 300000;
  const uint32_t pois = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1000000;
  const bool scattered = argc > 3 && std::strcmp(argv[3], "scattered") == 0;
  const std::string dir = "/tmp/navdump_tab_bench";
  const std::string path = dir + "/WCE_A.TAB";
  if (std::system(("mkdir -p " + dir).c_str()) != 0) return 1;
  writer::Bytes file = writer::BuildTabFile(NationalFile(streets, pois, scattered));
  if (!writer::WriteFile(path, file)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("TAB file: %zu bytes, %u streets, %u POIs, %s\n", file.size(), streets, pois,
              scattered ? "scattered POIs" : "neighbouring POIs");
  const std::string dump = "cd " + dir + " && " + NAVDUMP_EXE + " -file " + path + " dump >/dev/null 2>/dev/null";
  const std::string xxd = "xxd " + path + " >/dev/null";
  const std::string size = "cd " + dir + " && " + NAVDUMP_EXE + " -file " + path + " dump 2>/dev/null | wc -c";
  BestSeconds(dump, 1);  // warm the page cache
  double dumpSeconds = BestSeconds(dump, 3);
  double xxdSeconds = BestSeconds(xxd, 3);
  std::printf("navdump dump: %.3f s\nxxd:          %.3f s\nratio:        %.2f\n", dumpSeconds, xxdSeconds,
              dumpSeconds / xxdSeconds);
  // The dump says much more per byte of the file than xxd does.
  std::printf("report bytes: ");
  std::fflush(stdout);
  if (std::system(size.c_str()) != 0) return 1;
  std::printf("xxd bytes:    ");
  std::fflush(stdout);
  if (std::system(("xxd " + path + " | wc -c").c_str()) != 0) return 1;
  if (!std::getenv("KEEP")) std::system(("rm -rf " + dir).c_str());
  return 0;
}
