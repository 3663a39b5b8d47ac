// Writes the seed corpora of the fuzz targets: DIR/poi, DIR/tab, DIR/map and
// DIR/fav, each holding the small sound files of its kind.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "fuzz/sound_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  for (fuzzset::Kind kind : {fuzzset::Kind::kPoi, fuzzset::Kind::kTab, fuzzset::Kind::kMap, fuzzset::Kind::kFav}) {
    const std::string dir = root + "/" + fuzzset::KindName(kind);
    mkdir(dir.c_str(), 0755);
    for (const fuzzset::Seed& seed : fuzzset::Seeds(kind)) {
      if (!writer::WriteFile(dir + "/" + seed.name, seed.bytes)) {
        std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], dir.c_str(), seed.name.c_str());
        return 1;
      }
    }
  }
  return 0;
}
