// Header and index sections of the POI dump.
#include "access/print.h"
#include "vtpb/dump.h"
#include "access/dump_out.h"

// Indexed by table number, in the order VtpbPrintIndex prints. A first field of 1 ends that row's
// group with an empty line, which closes the groups of Languages, each name family, the icons,
// Data1, the String Index Table and the POI data.
const VtxbTabDesc gVtpbTabDesc[kVtpbTableCount] = {
    {1, "Languages"},   {0, "CatNameIdx"},   {0, "CatIconIdx"},         {1, "CatNameTab"},
    {0, "CompNameIdx"}, {0, "CompIconIdx"},  {1, "CompNameTab"},        {0, "RestNameIdx"},
    {0, "RestIconIdx"}, {1, "RestNameTab"},  {1, "Icon Table"},         {1, "Data1"},
    {0, "String Table"}, {1, "String Index Table"}, {1, "POI data"}, {0, "Category Table"},
};

void VtpbPrintHeader(const VtpbHandle* handle) {
  if (!handle) return;
  VtxbPrintHeader(handle->out, handle->header);
}

void VtpbPrintIndex(const VtpbHandle* handle) {
  if (!handle) return;
  FILE* out = handle->out;
  std::fprintf(out, "Adress    #elems             Length               Comment\n");
  std::fprintf(out, "%s\n", Dashes(71));
  for (int n = 0; n < kVtpbTableCount; n++) {
    uint32_t elems = VtxbTabElems(handle->tabs, n);
    uint32_t bits = VtxbTabBitsOrLen(handle->tabs, n);
    // Each count shows twice, as six hex digits and as left-aligned decimal: 26 elements print as
    // 00001a=26.
    std::fprintf(out, "%06x  %06x=%-8ld  %06x=%-8ld    // %s\n", VtxbTabAddr(handle->tabs, n), elems,
                 AsLong(elems), bits, AsLong(bits), gVtpbTabDesc[n].text);
    if (gVtpbTabDesc[n].blankLineAfter) std::fprintf(out, "\n");
  }
}
