/*
 * Reads the header field by field at fixed offsets through the cached reads, and prints it as a
 * section of a dump. The sub-name is copied with DupText, so the header holds its own text.
 */
#include "access/header.h"

#include "access/alloc.h"
#include "access/dump_out.h"
#include "access/open_file.h"
#include "access/print.h"
#include "access/reads.h"

void VtxbReadHeader(int fd, uint64_t fileSize, uint32_t lengthsAt, VtxbHeader* hd) {
  ReadMagic(fd, fileSize, hd->magic);
  GetU16Addr(fd, 4, &hd->version);
  GetU16Addr(fd, 6, &hd->subVersion);
  const char* text = nullptr;
  GetLineAddr(fd, 8, &text);
  hd->subName = DupText(text);
  GetU16Addr(fd, 136, &hd->int1);
  GetU16Addr(fd, 138, &hd->int2);
  GetU16Addr(fd, 140, &hd->int3);
  GetU32Addr(fd, lengthsAt, &hd->fileLen);
  GetU32Addr(fd, lengthsAt + 4, &hd->poiDataLen);
  GetU32Addr(fd, lengthsAt + 8, &hd->data1Addr);
}

void VtxbPrintHeader(FILE* out, const VtxbHeader& hd) {
  // A rule of 65 dashes after the title, then one of 72 under the section's name.
  std::fprintf(out, "-- xxx %s\n", Dashes(65));
  std::fprintf(out, "Header:       \n");
  std::fprintf(out, "%s\n", Dashes(72));
  std::fprintf(out, "Magic:        '%s'\n", hd.magic);
  std::fprintf(out, "Version:      %04x\n", hd.version);
  std::fprintf(out, "SubVersion:   %04x\n", hd.subVersion);
  std::fprintf(out, "SubName:      '%s'\n", NullText(hd.subName));
  std::fprintf(out, "Int1:         %04x\n", hd.int1);
  std::fprintf(out, "Int2:         %04x\n", hd.int2);
  std::fprintf(out, "Int3:         %04x\n", hd.int3);
  // Each 32-bit value is printed as eight hex digits, then in decimal through AsLong to match %ld.
  std::fprintf(out, "File Len:     %08x, %ld\n", hd.fileLen, AsLong(hd.fileLen));
  std::fprintf(out, "POI Data Len: %08x, %ld\n", hd.poiDataLen, AsLong(hd.poiDataLen));
  std::fprintf(out, "Data1 Addr:   %08x, %ld\n", hd.data1Addr, AsLong(hd.data1Addr));
  std::fprintf(out, "\n");
}
