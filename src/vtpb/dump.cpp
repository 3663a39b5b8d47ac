// The POI dump: opens the map set's files and prints the POI file's
// sections in order, with a progress line on standard error before each.
#include "vtpb/dump.h"

#include "vtmp/vtmp.h"
#include "vtpb/catdump.h"
#include "vttb/vttb.h"

namespace {

void Progress(const char* step) { std::fprintf(stderr, "%s...\n", step); }

}  // namespace

void FileVTPB(const DumpArgs* args, FILE* out) {
  Progress("FileVTPB");
  if (!args) return;
  // An empty path means that discovery found no file of that kind: nothing
  // is opened, not even a stray ".tab" or ".map" in the working directory.
  VtpbHandle* handle = args->poi[0] ? VTPB_Open(args->poi, out) : nullptr;
  if (!handle) return;
  VttbHandle* tab = args->tab[0] ? VTTB_Open(args->tab, out) : nullptr;
  VtmpHandle* map = args->map[0] ? VTMP_Open(args->map, out) : nullptr;
  if (map) VTMP_GetOrigin(map, &handle->lon0, &handle->lat0, &handle->double6, &handle->refLat);

  VtpbPrintHeader(handle);
  VtpbPrintIndex(handle);

  Progress("ReadCatTable()");
  ReadCatDescs(handle, &gCatTable);
  // The addresses are looked up from here on, while the rest is read.
  CatLookAheadPtr ahead = BeginCatLookAhead(handle, &gCatTable, tab);
  ReadArray4Ptrs(handle, &gCatTable);
  Progress("ReadInfoTab()");
  ReadInfoTab(handle, kVtpbCatNameTab, kVtpbCatIconIdx, kVtpbCatNameIdx, &gCatInfo, args->lang);
  Progress("ReadInfoTab()");
  ReadInfoTab(handle, kVtpbCompNameTab, kVtpbCompIconIdx, kVtpbCompNameIdx, &gCompInfo, args->lang);
  Progress("ReadInfoTab()");
  ReadInfoTab(handle, kVtpbRestNameTab, kVtpbRestIconIdx, kVtpbRestNameIdx, &gRestInfo, args->lang);
  Progress("ReadStrIdxTab()");
  if (!gStrIdxTabRead) {
    ReadStrIdxTab(handle, &gStrIdxTab);
    gStrIdxTabRead = 1;
  }

  Progress("PrintCatTable()");
  PrintCatTable(handle, &gCatTable, tab, ahead.get());
  ahead.reset();
  // Categories, restaurants, companies: not the order they were read in.
  Progress("PrintInfoTab()");
  PrintInfoTab(handle, &gCatInfo);
  Progress("PrintInfoTab()");
  PrintInfoTab(handle, &gRestInfo);
  Progress("PrintInfoTab()");
  PrintInfoTab(handle, &gCompInfo);
  Progress("PrintStrTab()");
  PrintStrTab(handle);
  Progress("PrintStrIdxTab()");
  PrintStrIdxTab(handle, &gStrIdxTab);
  Progress("PrintData1()");
  PrintData1(handle);

  // Nothing is printed after this; closing keeps the process free of leaks.
  // The process-wide tables stay as they are.
  VTMP_Close(map);
  VTTB_Close(tab);
  VTPB_Close(handle);
}
