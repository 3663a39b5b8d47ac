/*
 * Chooses the dumper for -file from the file's first four bytes, and fills the argument block that
 * every dumper receives. A file that is not a POI, TAB or MAP file goes to FileFAV, and so does a
 * path that cannot be opened or holds fewer than four bytes.
 */
#include "driver/dump_mode.h"

#include <cstring>

#include "access/reads.h"
#include "driver/commands.h"
#include "fav/fav.h"
#include "vtmp/dump.h"
#include "vtpb/dump.h"
#include "vttb/dump.h"

namespace {

// A path that does not fit its field would name another file when cut, so
// it is left empty: the dumper's open then fails like for a missing file.
void FillPath(char* field, const char* path) {
  field[0] = 0;
  // The test against kDumpPathSize leaves room for the NUL, so at most 255 characters are stored.
  if (path && std::strlen(path) < kDumpPathSize) std::strcpy(field, path);
}

}  // namespace

FileKind GetFileType(const char* path) {
  int fd = FileOpenRead(path);
  if (fd < 0) return kFileFav;
  char magic[4];
  long n = GetBytesAddr(fd, 0, magic, 4);
  FileClose(fd);
  if (n != 4) return kFileFav;
  if (std::memcmp(magic, "VTPB", 4) == 0) return kFilePoi;
  if (std::memcmp(magic, "VTTB", 4) == 0) return kFileTab;
  if (std::memcmp(magic, "VTMP", 4) == 0) return kFileMap;
  return kFileFav;
}

void DumpMode(const DumpArgs* args, FILE* out) {
  switch (GetFileType(args->file)) {
    case kFilePoi: FileVTPB(args, out); break;
    case kFileTab: FileVTTB(args, out); break;
    case kFileMap: FileVTMP(args, out); break;
    case kFileFav: FileFAV(args, out); break;
  }
}

void FillDumpArgs(const RunSettings& s, DumpArgs* args) {
  FillPath(args->file, s.filePath);
  FillPath(args->poi, s.poiPath);
  FillPath(args->tab, s.tabPath);
  FillPath(args->map, s.mapPath);
  std::memset(args->lang, 0, sizeof args->lang);
  // After the memset, strncpy of three characters leaves lang[3] as the terminator: "ENGL" becomes
  // "ENG".
  if (s.lang) std::strncpy(args->lang, s.lang, 3);
}

int CmdDump(const RunSettings& s) {
  if (!s.filePath) {
    std::fprintf(stderr, "ERROR: must specify -file for dump mode\n");
    return 1;
  }
  static DumpArgs args;
  FillDumpArgs(s, &args);
  DumpMode(&args, s.out);
  return 0;
}
