#include "fuzz/harness.h"

#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <ftw.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/cache.h"
#include "access/reads.h"
#include "driver/cmdline.h"
#include "vtpb/vtpb.h"

namespace {

using fuzzset::Kind;

// Reports of a sound file stay far below this; a hostile header count may
// make a dump print without end (each line in bounded time), and such a run
// is cut once it has printed this much.
constexpr uint64_t kBudgetBase = 2u << 20;
constexpr uint64_t kBudgetPerInputByte = 256;

// Heap a command may hold at its peak: a fixed part for the read windows of
// the open files and the like, and a part per byte of the input. The bound
// the tool keeps is 64 MiB plus a small multiple of the input's size; the
// fuzzer's inputs are small, so a smaller fixed part shows a command whose
// memory grows by a large multiple of its input.
constexpr uint64_t kHeapBase = 16u << 20;
constexpr uint64_t kHeapPerInputByte = 512;

// Descriptors are handed out lowest first, so those a command left open lie
// among or just above the ones open before it: scans end at this many free
// ones in a row.
constexpr int kFdGap = 8;
constexpr int kFdLimit = 1024;

// Cut runs reported one by one on the fuzzer's log, for review; the rest are
// only counted.
constexpr uint64_t kCutReports = 20;

struct Command {
  std::vector<std::string> words;
};

struct State {
  std::string root;
  std::string input;  // the file that receives every input
  std::string work;   // current directory of the commands, for the side files
  int startDir = -1;  // the fuzzer's own current directory
  std::vector<Command> commands;
  FILE* sink = nullptr;  // standard output and standard error
  uint64_t inputSize = 0;
  uint64_t printed = 0;
  uint64_t budget = 0;
  bool armed = false;
  std::jmp_buf cut;
  char line[128] = "";  // the line being printed, digits as '#'
  size_t lineLen = 0;
  char lastLine[128] = "";  // the last whole line printed
  uint64_t cutRuns = 0;
  std::vector<bool> openBefore;  // descriptors open before the command
  std::vector<bool> strayReported;
};

State g;

// Heap in use and its peak, from the allocator's hooks. The tool is single
// threaded; the fuzzer's own threads allocate next to nothing.
size_t gHeapNow = 0;
size_t gHeapPeak = 0;

void OnMalloc(const volatile void*, size_t size) {
  gHeapNow += size;
  if (gHeapNow > gHeapPeak) gHeapPeak = gHeapNow;
}

void OnFree(const volatile void* p) {
  size_t size = __sanitizer_get_allocated_size(p);
  gHeapNow = size < gHeapNow ? gHeapNow - size : 0;
}

void Fail(const char* what) {
  dprintf(2, "navdump fuzz set-up: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

// Keeps the last line printed, so that a cut run can say what it printed.
void Remember(const char* buf, size_t size) {
  for (size_t i = 0; i < size; i++) {
    char c = buf[i];
    if (c == '\n') {
      g.line[g.lineLen] = 0;
      if (g.lineLen > 0) std::memcpy(g.lastLine, g.line, g.lineLen + 1);
      g.lineLen = 0;
    } else if (g.lineLen + 1 < sizeof g.line) {
      g.line[g.lineLen++] = c >= '0' && c <= '9' ? '#' : c;
    }
  }
}

// The null stream: counts what the commands print and cuts a run that goes
// past its budget. It is only ever entered from the command's own printf
// calls, so the jump leaves no lock or allocation of ours half done.
ssize_t SinkWrite(void*, const char* buf, size_t size) {
  g.printed += size;
  if (g.armed) {
    Remember(buf, size);
    if (g.printed > g.budget) {
      g.armed = false;
      std::longjmp(g.cut, 1);
    }
  }
  return static_cast<ssize_t>(size);
}

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Fail(path.c_str());
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) Fail(path.c_str());
    data += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
}

void MakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0) Fail(path.c_str());
}

void Link(const std::string& target, const std::string& path) {
  if (symlink(target.c_str(), path.c_str()) != 0) Fail(path.c_str());
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void AtExit() {
  dprintf(2, "NAVDUMP-FUZZ: runs cut: %llu\n", static_cast<unsigned long long>(g.cutRuns));
  if (!g.root.empty()) nftw(g.root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The commands on the map set in dir whose input file is of kind; with
// every set the commands that do not read that file are kept as well.
void AddSetCommands(const std::string& dir, Kind kind, bool all) {
  // langs and cats read the POI file alone; the first writes through -out.
  if (all || kind == Kind::kPoi) {
    g.commands.push_back({{"-dir", dir, "-out", "/dev/null", "langs"}});
    g.commands.push_back({{"-dir", dir, "-lang", "ENG", "cats"}});
  }
  if (all || kind != Kind::kMap) g.commands.push_back({{"-dir", dir, "stats"}});
  // pois reads all three files: addresses from the TAB file, the origin from the map.
  for (const char* cat : {"0", "1", "2", "5"}) g.commands.push_back({{"-dir", dir, "pois", cat}});
}

void AddDump(const std::string& file) { g.commands.push_back({{"-file", file, "dump"}}); }

std::string Words(size_t command) {
  std::string line;
  for (const std::string& w : g.commands[command].words) line += " " + w;
  return line;
}

void NoteOpenDescriptors() {
  g.openBefore.assign(kFdLimit, false);
  for (int fd = 0, gap = 0; fd < kFdLimit && gap < kFdGap; fd++) {
    g.openBefore[fd] = IsOpen(fd);
    gap = g.openBefore[fd] ? 0 : gap + 1;
  }
}

// Closes what a command left open: descriptors (and their caches) that a
// dump keeps to the end of the process or that a cut run could not close.
// Reports once per command when a finished command left any.
void CloseStrays(size_t command, bool wasCut) {
  int found = 0;
  for (int fd = 0, gap = 0; fd < kFdLimit && gap < kFdGap; fd++) {
    if (!IsOpen(fd)) {
      gap++;
      continue;
    }
    gap = 0;
    if (g.openBefore[fd]) continue;
    found++;
    if (fd < gCacheCount && gCaches[fd]) CacheFree(gCaches[fd]);
    FileClose(fd);
  }
  if (found && !wasCut && !g.strayReported[command]) {
    g.strayReported[command] = true;
    dprintf(2, "NAVDUMP-FUZZ: %d descriptors left open by:%s\n", found, Words(command).c_str());
  }
}

// Runs one command; true when it was cut.
bool RunCommand(size_t command) {
  const Command& c = g.commands[command];
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("navdump"));
  for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  g.lineLen = 0;
  g.lastLine[0] = 0;
  if (chdir(g.work.c_str()) != 0) Fail(g.work.c_str());
  NoteOpenDescriptors();
  const size_t heapBefore = gHeapNow;
  gHeapPeak = gHeapNow;
  g.armed = true;
  bool wasCut = false;
  if (setjmp(g.cut) == 0) {
    NavdumpMain(static_cast<int>(argv.size()) - 1, argv.data());
    std::fflush(g.sink);
  } else {
    wasCut = true;
    __fpurge(g.sink);
  }
  g.armed = false;
  if (fchdir(g.startDir) != 0) Fail("back to the current directory");
  CloseStrays(command, wasCut);
  // Every command starts as in a process of its own: the tables that a run
  // loads once are loaded again from the command's own files.
  VtpbResetProcessTables();
  const uint64_t heapUsed = gHeapPeak - heapBefore;
  const uint64_t heapAllowed = kHeapBase + kHeapPerInputByte * g.inputSize;
  if (heapUsed > heapAllowed) {
    dprintf(2, "NAVDUMP-FUZZ: heap of %llu bytes (more than %llu) for an input of %llu bytes in:%s\n",
            static_cast<unsigned long long>(heapUsed), static_cast<unsigned long long>(heapAllowed),
            static_cast<unsigned long long>(g.inputSize), Words(command).c_str());
    std::abort();
  }
  if (wasCut && ++g.cutRuns <= kCutReports) {
    dprintf(2, "NAVDUMP-FUZZ: cut %s after %s: '%s'\n", c.words.back().c_str(),
            c.words[c.words.size() - 2].c_str(), g.lastLine);
    // For review: NAVDUMP_FUZZ_CUTS names a directory that receives these inputs.
    if (const char* dir = std::getenv("NAVDUMP_FUZZ_CUTS")) {
      std::string to = std::string(dir) + "/cut-" + std::to_string(g.cutRuns);
      std::string cmd = "cp '" + g.input + "' '" + to + "'";
      if (std::system(cmd.c_str()) != 0) dprintf(2, "NAVDUMP-FUZZ: could not keep %s\n", to.c_str());
    }
  }
  return wasCut;
}

}  // namespace

void FuzzSetUp(Kind kind) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/navdump-fuzz-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) Fail("mkdtemp");
  g.root = buf.data();
  std::atexit(AtExit);

  g.input = g.root + "/input";
  WriteWhole(g.input, nullptr, 0);
  const std::string mixed = g.root + "/mixed";  // the input and sound companions
  const std::string whole = g.root + "/whole";  // the input as all three files
  const std::string work = g.root + "/work";    // side files of the dumps
  MakeDir(mixed);
  MakeDir(whole);
  MakeDir(work);

  const struct {
    Kind kind;
    const char* ext;
  } slots[] = {{Kind::kPoi, "POI"}, {Kind::kTab, "TAB"}, {Kind::kMap, "MAP"}};
  for (const auto& s : slots) {
    std::string name = "/WCE_A." + std::string(s.ext);
    Link(g.input, whole + name);
    if (s.kind == kind) {
      Link(g.input, mixed + name);
    } else {
      writer::Bytes sound = fuzzset::SoundFile(s.kind);
      if (!sound.empty()) WriteWhole(mixed + name, sound.data(), sound.size());
    }
  }

  if (kind == Kind::kFav) {
    // The dump decides the kind from the first bytes; the indexed kinds then
    // read their sibling of the same base, which is the input as well.
    AddDump(whole + "/WCE_A.POI");
  } else {
    std::string ext = kind == Kind::kPoi ? "POI" : kind == Kind::kTab ? "TAB" : "MAP";
    AddSetCommands(mixed, kind, false);
    AddDump(mixed + "/WCE_A." + ext);
    // The POI dump reads the TAB and map files too.
    if (kind != Kind::kPoi) AddDump(mixed + "/WCE_A.POI");
    AddSetCommands(whole, kind, true);
    AddDump(whole + "/WCE_A." + ext);
  }
  g.strayReported.assign(g.commands.size(), false);

  // The commands run in work (RunCommand changes there and back), so that
  // the fuzzer's own relative paths (corpus, artifacts) keep their meaning.
  g.work = work;
  g.startDir = open(".", O_RDONLY | O_DIRECTORY);
  if (g.startDir < 0) Fail("current directory");

  // Standard output and standard error become one counting null stream. The
  // fuzzer keeps its own log on the original standard error stream object,
  // and the sanitizers write to descriptor 2 directly, so both stay visible.
  cookie_io_functions_t io{nullptr, SinkWrite, nullptr, nullptr};
  g.sink = fopencookie(nullptr, "w", io);
  if (!g.sink) Fail("fopencookie");
  std::setvbuf(g.sink, nullptr, _IOFBF, 1 << 16);
  stdout = g.sink;
  stderr = g.sink;

  if (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) == 0) Fail("allocator hooks");
}

int FuzzRun(Kind, const uint8_t* data, size_t size) {
  WriteWhole(g.input, data, size);
  g.inputSize = size;
  g.printed = 0;
  g.budget = kBudgetBase + kBudgetPerInputByte * static_cast<uint64_t>(size);
  bool wasCut = false;
  for (size_t i = 0; i < g.commands.size() && !wasCut; i++) wasCut = RunCommand(i);
  return wasCut ? -1 : 0;
}
