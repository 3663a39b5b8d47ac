// Map file ("VTMP") writer: builds a whole map file from a readable
// description. Serves the tests, the demo map set and the benchmarks; code
// that only needs an origin starts from MapWithOrigin.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace writer {

// One of the 24 scale records and its icon, 8 pixels wide.
struct MapScaleIcon {
  uint32_t value1 = 0;
  uint32_t value2 = 0;
  uint32_t value3 = 0;
  uint32_t rows = 0;
  Bytes pixels;  // 3 bytes a pixel, row after row; written as given
  // Offset of the pixels from scalesAddr; when absent the writer places
  // them in free space and stores where.
  std::optional<uint32_t> dataOffset;
};

// One of the 15 icons at fixed file offsets: height, width, then pixels.
// Each must fit before the next one's offset.
struct MapFixedIcon {
  uint32_t cols = 0;
  uint32_t rows = 0;
  Bytes pixels;  // written as given right behind the two sizes
};

struct MapPageEntry {
  uint32_t number = 0;
  uint16_t shorts[4] = {0, 0, 0, 0};
  uint32_t longs[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct MapFileDesc {
  std::string magic = "VTMP";  // 4 characters, cut or zero-padded
  uint16_t version = 0;
  uint16_t subVersion = 0;
  std::string subName;  // at most 119 characters

  double originLon = 0;  // double2, degrees
  double originLat = 0;  // double3, degrees
  double double4 = 0, double5 = 0, double6 = 0;
  double double7 = 0, double8 = 0, double9 = 0, double10 = 0, double11 = 0;
  double refLat = 0;  // double12, degrees
  double double13 = 0, double14 = 0, double15 = 0, double16 = 0;

  uint32_t long1 = 0, long2 = 0, long3 = 0, long4 = 0;
  uint32_t long6 = 0, long7 = 0, long8 = 0;

  // Header values that default to what the file really holds.
  std::optional<uint32_t> scalesElems;  // 24
  std::optional<uint16_t> pagesElems;   // pages.size()
  std::optional<uint32_t> fileLen;      // the file's length
  std::optional<uint32_t> scalesAddr;   // right behind the header
  std::optional<uint32_t> pagesAddr;    // behind everything else

  std::string scalesTitle;            // at most 31 characters
  std::vector<MapScaleIcon> scales;   // at most 24; missing records are zeros
  std::vector<MapFixedIcon> fixedIcons;  // at most 15; missing ones are 0 x 0
  std::string pagesTitle;             // at most 31 characters
  std::vector<MapPageEntry> pages;
};

// The file's bytes. Throws std::invalid_argument for a description that
// cannot be laid out (too many records, overlapping parts, long texts).
Bytes BuildMapFile(const MapFileDesc& desc);

// A complete map file description with the given origin (double2, double3)
// and reference latitude (double12), everything else empty.
MapFileDesc MapWithOrigin(double lon0, double lat0, double refLat);

// cols x rows pixels of a pattern that differs from byte to byte:
// byte k is (seed + k) & 0xFF.
Bytes PatternPixels(uint32_t cols, uint32_t rows, uint8_t seed);

// File offsets of the 15 fixed icons.
extern const uint32_t kMapFixedIconAddr[15];

}  // namespace writer
