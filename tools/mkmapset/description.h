// The map-set description: a line-oriented text (docs/mapset-format.md) read
// into a writer::MapSetDesc, with the place of every item kept so that any
// fault, the reader's or the writer's, is reported at its line.
#pragma once
#include <string>
#include <vector>

#include "writer/mapset.h"

namespace mkmapset {

// A line of a description file; line 0 stands for the file as a whole.
struct SourcePlace {
  std::string file;
  int line = 0;
};

struct MapSetSource {
  writer::MapSetDesc desc;
  SourcePlace main;  // the description file itself
  // Where each item of desc was described, list by list.
  std::vector<SourcePlace> catNames, companies, restaurants, categories, cities, postcodes, streets, pois,
      favourites;
};

// "file:line: message", or "file: message" for line 0.
std::string At(const SourcePlace& place, const std::string& message);

// Reads the description at path and the favourites file it names. True on
// success; otherwise false, with one "file:line: ..." message per fault in
// errors (at most 20, the last then saying that reading stopped).
bool ReadMapSetDescription(const std::string& path, MapSetSource* out, std::vector<std::string>* errors);

// The same for a description given as text; fileName names it in messages
// and is where a favourites line's path is taken relative to.
bool ParseMapSetDescription(const std::string& text, const std::string& fileName, MapSetSource* out,
                            std::vector<std::string>* errors);

// Where the item that a writer error concerns was described.
SourcePlace PlaceOf(const MapSetSource& source, const writer::MapSetError& error);

}  // namespace mkmapset
