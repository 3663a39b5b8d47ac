// Encoder of POI texts: turns name, phone, street and house number of every
// POI into the three text tables of a POI file, the fragment dictionary
// ("String Table", table 12), the prefix-code decoding tree ("String Index
// Table", table 13) and the bit-coded name records ("Data1", table 11).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "writer/byte_writer.h"

namespace writer {

struct PoiText {
  std::string name;
  std::string phone;
  std::string street;
  std::string house;
};

struct PoiTextTables {
  Bytes data1;             // name records back to back, each from a byte boundary
  uint32_t data1Count = 0; // number of records
  Bytes stringTable;       // NUL-terminated fragments back to back
  uint32_t fragmentCount = 0;
  Bytes stringIndex;       // 6-byte nodes: sAddr, idx0, idx1; node 0 is the root
  uint32_t nodeCount = 0;
  // Per record, in input order: its 1-based byte offset in data1 (the value
  // a name reference stores) and its exact length in bytes.
  std::vector<uint32_t> recordOffset;
  std::vector<uint32_t> recordLength;
};

// Encodes the records so that each decodes to 0x02 name 0x01 phone 0x01
// street 0x01 house 0x01. The fragments are 0x02, 0x01, single characters
// and words (runs of non-blank characters seen at least twice) as far as
// the dictionary's 16-bit offsets and node numbers allow; the code is a
// Huffman code over their counts. Bytes 0x00, 0x01 and 0x02 cannot stand in
// a field and are left out. Deterministic; no records give empty tables.
PoiTextTables EncodePoiTexts(const std::vector<PoiText>& records);

}  // namespace writer
