/*
 * Parses the command line, finds the map set's three files and dispatches to one command.
 * NavdumpMain reads value options until the first word that does not start with '-'. It builds
 * RunSettings from DiscoverMapSet's heap paths and runs the command. It then closes any -out file
 * and frees the paths; the settings point into those paths, so the free must come after the
 * command.
 */
#include "driver/cmdline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "access/alloc.h"
#include "driver/commands.h"
#include "platform/platform.h"

namespace {

constexpr size_t kPathBuffer = 1024;
constexpr size_t kBaseBuffer = 256;

// The order matches the enum in NavdumpMain, so an option's index here is its slot in values.
const char* const kValueOptions[] = {"-dir", "-file", "-out", "-poi", "-map", "-tab", "-lang"};

// Length of the directory part of path, its last separator included.
size_t DirPartLength(const char* path) {
  // "maps/WCE_A" gives 5; a path without a separator gives 0.
  size_t len = 0;
  for (size_t i = 0; path[i]; i++) {
    if (PlatIsDirSep(path[i])) len = i + 1;
  }
  return len;
}

// Changes only ASCII letters, and only from index keep onward.
std::string CaseForm(const char* text, size_t keep, bool upper) {
  std::string s(text);
  for (size_t i = keep; i < s.size(); i++) {
    char c = s[i];
    if (upper && c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

void Usage(const char* prog) {
  std::fprintf(stderr, "Usage: %s [flags] <commands>\n", prog);
  std::fprintf(stderr, "    Flags:\n");
  std::fprintf(stderr, "        -dir <dir>       directory containing map files\n");
  std::fprintf(stderr, "        -out <file>      write output fo <file>\n");
  std::fprintf(stderr, "        -lang <lang>     use <lang> for language dependent strings (default: GER)\n");
  std::fprintf(stderr, "        -help            this help message\n");
  std::fprintf(stderr, "    Commands:\n");
  std::fprintf(stderr, "        langs            list all languages available\n");
  std::fprintf(stderr, "        cats             list all POI categories by name\n");
  std::fprintf(stderr, "        pois <catId>     list POI's for category <catId>\n");
  std::fprintf(stderr, "        stats            print the statistics for the map\n");
  std::fprintf(stderr, "    Example:\n");
  std::fprintf(stderr, "        %s -dir \"C:\\Programme\\VelmaroApps\\New Maps\\DEUTSCHLAND\" stats\n", prog);
  std::fprintf(stderr, "\n");
}

char* FindFile(const char* dir, const char* base, const char* ext) {
  if (!base || !ext) return nullptr;
  size_t keep = DirPartLength(base);
  // Lower case is tried before upper for the base, and within each base the extension in the same
  // order, so the first candidate with a directory is dir/wce_a.poi.
  const std::string bases[2] = {CaseForm(base, keep, false), CaseForm(base, keep, true)};
  const std::string exts[2] = {CaseForm(ext, 0, false), CaseForm(ext, 0, true)};
  for (const std::string& b : bases) {
    for (const std::string& e : exts) {
      std::string candidate;
      if (dir) {
        candidate = dir;
        candidate += kDirSep;
      }
      candidate += b + "." + e;
      // A path that does not fit the path buffer is never found.
      if (candidate.size() >= kPathBuffer) continue;
      if (PlatReadable(candidate.c_str())) return DupText(candidate.c_str());
    }
  }
  return nullptr;
}

int BaseName(const char* path, char* dst, size_t size) {
  if (!dst || size == 0) return 0;
  dst[0] = 0;
  if (!path) return 0;
  size_t keep = DirPartLength(path);
  // The dot is searched for only in the file-name part: "a.d/x.tar.gz" gives "a.d/x", and a name
  // without a dot is copied whole.
  const char* dot = std::strchr(path + keep, '.');
  size_t len = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
  if (len > size - 1) return 0;
  std::memcpy(dst, path, len);
  dst[len] = 0;
  return 1;
}

MapSetPaths DiscoverMapSet(const char* dir, const char* file, const char* poi, const char* tab, const char* map) {
  MapSetPaths p{nullptr, nullptr, nullptr};
  if (dir) {
    // Each file is searched for on its own, so any of the three can be null while the others are
    // found.
    p.poi = FindFile(dir, "WCE_A", "POI");
    p.tab = FindFile(dir, "WCE_A", "TAB");
    p.map = FindFile(dir, "WCE_A", "MAP");
  } else if (file) {
    // A base that does not fit its buffer would name another file when cut.
    char base[kBaseBuffer];
    if (BaseName(file, base, sizeof base)) {
      p.poi = FindFile(nullptr, base, "POI");
      p.tab = FindFile(nullptr, base, "TAB");
      p.map = FindFile(nullptr, base, "MAP");
    }
  } else {
    // Copying lets FreeMapSetPaths free the result of every branch the same way; a null path stays
    // null.
    p.poi = DupText(poi);
    p.tab = DupText(tab);
    p.map = DupText(map);
  }
  return p;
}

// The pointers are reset to null afterwards, so a second call frees nothing twice.
void FreeMapSetPaths(MapSetPaths* paths) {
  std::free(paths->poi);
  std::free(paths->tab);
  std::free(paths->map);
  *paths = MapSetPaths{nullptr, nullptr, nullptr};
}

int NavdumpMain(int argc, char** argv) {
  const char* prog = argc > 0 ? argv[0] : "navdump";
  // Without a word after the program name there is no command.
  if (argc < 2) {
    Usage(prog);
    return 1;
  }
  const char* values[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  enum { kDir, kFile, kOut, kPoi, kMap, kTab, kLang };
  int w = 1;
  int command = -1;
  while (w < argc) {
    const char* word = argv[w];
    int option = -1;
    for (int o = 0; o < 7; o++) {
      if (std::strcmp(word, kValueOptions[o]) == 0) option = o;
    }
    if (option >= 0) {
      if (w + 1 >= argc) {
        std::fprintf(stderr, "%s: ERROR: option '%s' needs argument!\n", prog, word);
        Usage(prog);
        return 1;
      }
      // A repeated option keeps its last value.
      values[option] = argv[w + 1];
      w += 2;
    } else if (std::strcmp(word, "-help") == 0) {
      Usage(prog);
      return 0;
    } else if (word[0] == '-') {
      std::fprintf(stderr, "%s: ERROR: invalid cmdline arg: '%s'\n", prog, word);
      Usage(prog);
      return 1;
    } else {
      command = w;
      break;
    }
  }
  if (command < 0) {
    Usage(prog);
    return 1;
  }

  MapSetPaths paths = DiscoverMapSet(values[kDir], values[kFile], values[kPoi], values[kTab], values[kMap]);
  RunSettings s{};
  s.prog = prog;
  s.lang = values[kLang] ? values[kLang] : "GER";
  s.filePath = values[kFile];
  s.poiPath = paths.poi;
  s.tabPath = paths.tab;
  s.mapPath = paths.map;

  s.out = stdout;
  if (values[kOut]) {
    s.out = PlatOpenTextOut(values[kOut]);
    if (!s.out) {
      std::fprintf(stderr, "ERROR: cannot open '%s' for output...\n", values[kOut]);
      FreeMapSetPaths(&paths);
      return 1;
    }
  }
  s.argc = argc - command - 1;
  // The words after the command word become the command's argc and argv.
  s.argv = argv + command + 1;

  const char* word = argv[command];
  // An unknown command word runs nothing and leaves status 0.
  int status = 0;
  if (std::strcmp(word, "langs") == 0) {
    status = CmdLangs(s);
  } else if (std::strcmp(word, "cats") == 0) {
    status = CmdCats(s);
  } else if (std::strcmp(word, "pois") == 0) {
    status = CmdPois(s);
  } else if (std::strcmp(word, "stats") == 0) {
    status = CmdStats(s);
  } else if (std::strcmp(word, "dump") == 0) {
    status = CmdDump(s);
  }
  std::fflush(s.out);
  // Only a file opened by -out is closed; standard output is just flushed.
  if (s.out != stdout) std::fclose(s.out);
  FreeMapSetPaths(&paths);
  return status;
}
