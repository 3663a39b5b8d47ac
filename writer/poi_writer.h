// POI-file writer: builds a whole POI file ("VTPB") from a readable
// description. The header takes 256 bytes, the index of sixteen tables
// follows at 256 (entry 14 holds the address alone, so entry 15 lies at 428
// and the index ends at 440), then the tables in number order.
//
// Languages, the three name families and the category table are described
// item by item. Tables 10 to 14 (icons, "Data1", "String Table", "String
// Index Table", POI data) are taken as raw bytes: an encoder of POI texts
// and POI data fills them, and the category entries carry the offsets into
// table 14 that such an encoder hands back. Every offset those tables use is
// relative to the start of its table, so their bytes do not depend on where
// the writer places them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace writer {

constexpr int kPoiTableCount = 16;
constexpr size_t kPoiHeaderSize = 256;
constexpr size_t kPoiIndexEnd = 440;
constexpr size_t kPoiCategorySize = 52;

// Table numbers of the index.
enum PoiTable {
  kPoiLanguages = 0,
  kPoiCatNameIdx = 1,
  kPoiCatIconIdx = 2,
  kPoiCatNameTab = 3,
  kPoiCompNameIdx = 4,
  kPoiCompIconIdx = 5,
  kPoiCompNameTab = 6,
  kPoiRestNameIdx = 7,
  kPoiRestIconIdx = 8,
  kPoiRestNameTab = 9,
  kPoiIconTable = 10,
  kPoiData1 = 11,
  kPoiStringTable = 12,
  kPoiStringIndexTable = 13,
  kPoiPoiData = 14,
  kPoiCategoryTable = 15
};

struct PoiHeaderDesc {
  std::string magic = "VTPB";  // the first 4 bytes, NUL-padded
  uint16_t version = 1;
  uint16_t subVersion = 0;
  std::string subName;  // at offset 8; at most 127 characters are written
  uint16_t int1 = 0;
  uint16_t int2 = 0;
  uint16_t int3 = 0;
  std::optional<uint32_t> fileLen;     // default: the length of the built file
  std::optional<uint32_t> poiDataLen;  // default: the length of table 14
  std::optional<uint32_t> data1Addr;   // default: the address of table 11
};

// One (language code, text) pair of a language string. The code is written
// as 3 bytes (cut, or padded with NUL), the text with its NUL.
struct PoiLangText {
  std::string lang;
  std::string text;
};

// One name of a family: its language string and its icon number.
struct PoiName {
  std::vector<PoiLangText> texts;  // in file order; the end mark follows
  uint32_t icon = 0;
  // Written to the name index instead of the string's 1-based offset
  // (0 names no text; a large value points past the name table).
  std::optional<uint32_t> nameOffset;
};

// One 52-byte entry of the category table, field for field. The Off
// values are byte offsets into table 14.
struct PoiCategoryEntry {
  uint16_t CIdx = 0;  // 1-based category name number; 0: entry not in use
  uint16_t Idx1 = 0;  // 1-based company name number; 0: none
  uint16_t Idx2 = 0;  // 1-based restaurant name number; 0: none
  uint16_t FlgA = 0;  // bit 15: coordinates in the split form
  uint16_t t1p1 = 0;
  uint16_t t1p2 = 0;
  uint32_t nObj1 = 0;  // number of POIs
  uint32_t nObj2 = 0;
  uint32_t Off1 = 0;
  uint32_t Off2 = 0;
  uint32_t Off3 = 0;
  uint32_t nObj3 = 0;
  uint32_t Bits3 = 0;
  uint32_t Off4 = 0;
  uint32_t nObj4 = 0;
  uint32_t Bits4 = 0;

  // An entry that only names its category, company and restaurant.
  static PoiCategoryEntry Named(uint16_t cIdx, uint16_t idx1 = 0, uint16_t idx2 = 0, uint32_t pois = 0) {
    PoiCategoryEntry e;
    e.CIdx = cIdx;
    e.Idx1 = idx1;
    e.Idx2 = idx2;
    e.nObj1 = pois;
    return e;
  }
};

// A table whose bytes are supplied as they are (tables 10 to 14).
struct PoiRawTable {
  Bytes bytes;
  uint32_t elems = 0;
  std::optional<uint32_t> bitsOrLen;  // default: the byte length
};

// One index entry as written.
struct PoiIndexEntry {
  uint32_t addr = 0;
  uint32_t elems = 0;
  uint32_t bitsOrLen = 0;
};

// Replaces single fields of a laid-out index entry (hostile or odd files).
struct PoiIndexOverride {
  std::optional<uint32_t> addr;
  std::optional<uint32_t> elems;
  std::optional<uint32_t> bitsOrLen;
};

struct PoiFileDesc {
  PoiHeaderDesc header;
  std::vector<std::string> languages;  // table 0, 3 bytes per code
  std::vector<PoiName> catNames;       // tables 1, 2, 3
  std::vector<PoiName> compNames;      // tables 4, 5, 6
  std::vector<PoiName> restNames;      // tables 7, 8, 9
  PoiRawTable iconTable;               // table 10; only its count is read
  PoiRawTable data1;                   // table 11: name records
  PoiRawTable stringTable;             // table 12: text fragments
  PoiRawTable stringIndexTable;        // table 13: decoding tree, 6 bytes a node
  Bytes poiData;                       // table 14: the categories' sub-tables
  std::vector<PoiCategoryEntry> categories;  // table 15
  std::array<PoiIndexOverride, kPoiTableCount> indexOverride{};
};

// The built file and the index as written into it.
struct PoiFile {
  Bytes bytes;
  std::array<PoiIndexEntry, kPoiTableCount> index{};
};

PoiFile LayOutPoiFile(const PoiFileDesc& desc);
Bytes BuildPoiFile(const PoiFileDesc& desc);

// The bytes of one language string: code, text, ..., end mark.
Bytes PoiLangStringBytes(const std::vector<PoiLangText>& texts);

}  // namespace writer
