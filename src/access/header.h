// The header that the POI and the TAB file share: 4 magic bytes, version and
// sub-version, a text at offset 8, three 16-bit values at 136, then the file
// length, the POI data length and the "Data1" address, which the POI file
// keeps from offset 144 on and the TAB file from 148 on.
#pragma once
#include <cstdint>
#include <cstdio>

struct VtxbHeader {
  char magic[5];
  uint16_t version;
  uint16_t subVersion;
  char* subName;  // owned
  uint16_t int1;
  uint16_t int2;
  uint16_t int3;
  uint32_t fileLen;
  uint32_t poiDataLen;
  uint32_t data1Addr;
};

// Reads the header of the open, cached file; lengthsAt is the offset of
// fileLen (144 or 148). Fields beyond the end of the file read as 0.
void VtxbReadHeader(int fd, uint64_t fileSize, uint32_t lengthsAt, VtxbHeader* header);

// The header section of the POI and the TAB dump.
void VtxbPrintHeader(FILE* out, const VtxbHeader& header);
