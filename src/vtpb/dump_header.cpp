// Header and index sections of the POI dump.
#include "access/print.h"
#include "vtpb/dump.h"
#include "vtpb/dump_text.h"

const VtxbTabDesc gVtpbTabDesc[kVtpbTableCount] = {
    {1, "Languages"},   {0, "CatNameIdx"},   {0, "CatIconIdx"},         {1, "CatNameTab"},
    {0, "CompNameIdx"}, {0, "CompIconIdx"},  {1, "CompNameTab"},        {0, "RestNameIdx"},
    {0, "RestIconIdx"}, {1, "RestNameTab"},  {1, "Icon Table"},         {1, "Data1"},
    {0, "String Table"}, {1, "String Index Table"}, {1, "POI data"}, {0, "Category Table"},
};

void VtpbPrintHeader(const VtpbHandle* handle) {
  if (!handle) return;
  FILE* out = handle->out;
  const VtpbHeader& hd = handle->header;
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
  std::fprintf(out, "File Len:     %08x, %ld\n", hd.fileLen, AsLong(hd.fileLen));
  std::fprintf(out, "POI Data Len: %08x, %ld\n", hd.poiDataLen, AsLong(hd.poiDataLen));
  std::fprintf(out, "Data1 Addr:   %08x, %ld\n", hd.data1Addr, AsLong(hd.data1Addr));
  std::fprintf(out, "\n");
}

void VtpbPrintIndex(const VtpbHandle* handle) {
  if (!handle) return;
  FILE* out = handle->out;
  std::fprintf(out, "Adress    #elems             Length               Comment\n");
  std::fprintf(out, "%s\n", Dashes(71));
  for (int n = 0; n < kVtpbTableCount; n++) {
    uint32_t elems = VtxbTabElems(handle->tabs, n);
    uint32_t bits = VtxbTabBitsOrLen(handle->tabs, n);
    std::fprintf(out, "%06x  %06x=%-8ld  %06x=%-8ld    // %s\n", VtxbTabAddr(handle->tabs, n), elems,
                 AsLong(elems), bits, AsLong(bits), gVtpbTabDesc[n].text);
    if (gVtpbTabDesc[n].blankLineAfter) std::fprintf(out, "\n");
  }
}
