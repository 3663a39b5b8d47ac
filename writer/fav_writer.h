// Favourites files from a readable description: a sequence of entries, each
// a title, eight 16-bit text lines and 56 bytes of numbers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace writer {

struct FavEntry {
  // Texts are written unit by unit and closed with a 0x0000 unit. A unit
  // whose low byte is 0 ends the text when read, whatever its high byte, so
  // such a unit inside a text splits it.
  std::u16string title;
  // Up to eight lines; missing ones are written as empty texts.
  std::vector<std::u16string> lines;
  std::array<uint32_t, 6> dat{};      // Dat1 .. Dat6
  std::array<double, 4> coords{};     // Breite 1, Laenge 1, Breite 2, Laenge 2
};

constexpr size_t kFavWhole = static_cast<size_t>(-1);

struct FavFile {
  std::vector<FavEntry> entries;
  // Keep only the first cutAt bytes, for files that end inside an entry.
  size_t cutAt = kFavWhole;
};

// The file's bytes: per entry the title, the eight lines, Dat1, Dat2, the
// four doubles and Dat3 to Dat6, all little-endian.
Bytes FavFileBytes(const FavFile& file);

// Offset of the byte that follows entry n (counted from 0) in the uncut file.
size_t FavEntryEnd(const FavFile& file, size_t n);

}  // namespace writer
