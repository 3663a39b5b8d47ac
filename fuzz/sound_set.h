// Small sound files of every kind, built with the writers: the companions
// of a fuzzed file in its map set, and the seeds of the fuzzers.
#pragma once
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace fuzzset {

// The file kinds the fuzzers take their input as.
enum class Kind { kPoi, kTab, kMap, kFav };

// Lower-case name of a kind: "poi", "tab", "map", "fav".
const char* KindName(Kind kind);

// The sound companion of a kind in a map set: a POI file whose categories
// have names in two languages, a map file with an origin, scale and fixed
// icons and a few pages, a favourites file of two entries. Empty when no
// writer builds that kind yet.
writer::Bytes SoundFile(Kind kind);

struct Seed {
  std::string name;
  writer::Bytes bytes;
};

// The seeds of a kind's fuzzer: its sound file and a few sound variants that
// take other paths of the readers.
std::vector<Seed> Seeds(Kind kind);

}  // namespace fuzzset
