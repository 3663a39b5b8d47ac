#include "fuzz/harness.h"

#include <fcntl.h>
#include <ftw.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/cache.h"
#include "access/reads.h"
#include "driver/cmdline.h"
#include "vtpb/vtpb.h"

// The coverage counters of the instrumented code, which the fuzzer reads
// after every input.
extern "C" uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern "C" uint8_t __stop___sancov_cntrs[] __attribute__((weak));

namespace {

using fuzzset::Kind;

// What a command prints (report and messages) for a sound file stays below
// this; a hostile header count may make a dump print a great deal (each
// line in bounded time), and such a run is cut once a command has printed
// this much.
constexpr uint64_t kBudgetBase = 64u << 10;
constexpr uint64_t kBudgetPerInputByte = 128;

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

// What the worker answers for an input.
enum Outcome : uint32_t { kDone = 1, kCut = 2, kDoneRetiring = 3 };

// The worker starts anew once the heap it keeps between inputs has grown by
// this much (what its commands left allocated).
constexpr size_t kWorkerHeapGrowth = 64u << 20;

struct Command {
  std::vector<std::string> words;
};

// What the worker hands back for an input besides its answer, in memory
// shared with the fuzzer.
struct Shared {
  uint64_t strayCommands;  // bit c: command c left descriptors open
  uint8_t counters[1];     // the coverage counters, as many as there are
};

struct State {
  std::string root;
  std::string input;  // the file that receives every input
  std::string work;   // current directory of the commands, for the side files
  std::vector<Command> commands;
  FILE* sink = nullptr;  // standard output and standard error
  uint64_t inputSize = 0;
  uint64_t printed = 0;
  uint64_t budget = 0;
  size_t command = 0;  // the command being run
  char line[128] = "";  // the line being printed, digits as '#'
  size_t lineLen = 0;
  char lastLine[128] = "";  // the last whole line printed
  uint64_t runs = 0;
  uint64_t cutRuns = 0;
  std::vector<bool> openBefore;  // descriptors open before the command
  uint64_t strayReported = 0;    // commands already reported for strays
  Shared* shared = nullptr;
  size_t counterCount = 0;
  pid_t worker = -1;  // the process that runs the inputs, or -1
  int toWorker = -1;    // input sizes
  int fromWorker = -1;  // outcomes
};

State g;

// Heap in use and its peak, from the allocator's hooks. The tool is single
// threaded, and so is the process that runs an input.
size_t gHeapNow = 0;
size_t gHeapPeak = 0;
bool gInWorker = false;  // bounds apply to the worker's allocations only

size_t HeapAllowed();

void OnMalloc(const volatile void*, size_t size) {
  gHeapNow += size;
  if (gHeapNow > gHeapPeak) gHeapPeak = gHeapNow;
  // A single allocation beyond the bound is reported before it is used.
  if (gInWorker && size > HeapAllowed()) {
    dprintf(2, "NAVDUMP-FUZZ: allocation of %zu bytes (more than %zu) for an input of %llu bytes\n", size,
            HeapAllowed(), static_cast<unsigned long long>(g.inputSize));
    std::abort();
  }
}

void OnFree(const volatile void* p) {
  size_t size = __sanitizer_get_allocated_size(p);
  gHeapNow = size < gHeapNow ? gHeapNow - size : 0;
}

size_t HeapAllowed() { return kHeapBase + kHeapPerInputByte * g.inputSize; }

void Fail(const char* what) {
  dprintf(2, "navdump fuzz: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

std::string Words(size_t command) {
  std::string line;
  for (const std::string& w : g.commands[command].words) line += " " + w;
  return line;
}

bool WriteAll(int fd, const void* buf, size_t size) {
  const auto* p = static_cast<const uint8_t*>(buf);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* buf, size_t size) {
  auto* p = static_cast<uint8_t*>(buf);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The worker hands the input's coverage and its outcome to the fuzzer.
void Answer(Outcome outcome) {
  if (g.counterCount) std::memcpy(g.shared->counters, __start___sancov_cntrs, g.counterCount);
  if (!WriteAll(g.fromWorker, &outcome, sizeof outcome)) _exit(0);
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

// The null stream: counts what the commands print and ends a run that goes
// past its budget.
ssize_t SinkWrite(void*, const char* buf, size_t size) {
  g.printed += size;
  Remember(buf, size);
  if (g.printed > g.budget) {
    // The run is abandoned where it stands: the worker ends, and with it
    // whatever the command held.
    if (g.cutRuns < kCutReports) {
      dprintf(2, "NAVDUMP-FUZZ: cut %s: '%s'\n", Words(g.command).c_str(), g.lastLine);
    }
    Answer(kCut);
    _exit(0);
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
  dprintf(2, "NAVDUMP-FUZZ: runs: %llu, cut: %llu\n", static_cast<unsigned long long>(g.runs),
          static_cast<unsigned long long>(g.cutRuns));
  if (!g.root.empty()) nftw(g.root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The commands on the map set in dir whose input file is of kind; with
// all, the commands that do not read that file are kept as well.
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

void NoteOpenDescriptors() {
  g.openBefore.assign(kFdLimit, false);
  for (int fd = 0, gap = 0; fd < kFdLimit && gap < kFdGap; fd++) {
    g.openBefore[fd] = IsOpen(fd);
    gap = g.openBefore[fd] ? 0 : gap + 1;
  }
}

// Closes what a command left open, so that the next one starts as in a
// process of its own, and tells the fuzzer's log the first time a command
// does so.
void CloseStrays(size_t command) {
  int found = 0;
  for (int fd = 0, gap = 0; fd < kFdLimit && gap < kFdGap; fd++) {
    if (!IsOpen(fd)) {
      gap++;
      continue;
    }
    gap = 0;
    if (g.openBefore[fd]) continue;
    found++;
    CacheFree(CacheOf(fd));
    FileClose(fd);
  }
  const uint64_t bit = 1ull << (command % 64);
  if (found && !(g.strayReported & bit)) {
    g.strayReported |= bit;
    g.shared->strayCommands |= bit;
    dprintf(2, "NAVDUMP-FUZZ: %d descriptors left open by:%s\n", found, Words(command).c_str());
  }
}

void RunCommand(size_t command) {
  g.command = command;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("navdump"));
  for (const std::string& w : g.commands[command].words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  g.lineLen = 0;
  g.lastLine[0] = 0;
  g.budget = g.printed + kBudgetBase + kBudgetPerInputByte * g.inputSize;
  NoteOpenDescriptors();
  const size_t heapBefore = gHeapNow;
  gHeapPeak = gHeapNow;
  NavdumpMain(static_cast<int>(argv.size()) - 1, argv.data());
  std::fflush(g.sink);
  CloseStrays(command);
  // The tables that a process loads once are loaded again by the next
  // command from its own files.
  VtpbResetProcessTables();
  const uint64_t heapUsed = gHeapPeak - heapBefore;
  const uint64_t heapAllowed = HeapAllowed();
  if (heapUsed > heapAllowed) {
    dprintf(2, "NAVDUMP-FUZZ: heap of %llu bytes (more than %llu) for an input of %llu bytes in:%s\n",
            static_cast<unsigned long long>(heapUsed), static_cast<unsigned long long>(heapAllowed),
            static_cast<unsigned long long>(g.inputSize), Words(command).c_str());
    std::abort();
  }
}

// The worker: a child of the fuzzer that runs the inputs one by one, every
// command in turn, as the fuzzer hands them over.
[[noreturn]] void WorkerLoop() {
  // Gone with the fuzzer, when it ends on a time-out or a failure.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  gInWorker = true;
  // Failures end the worker and are reported by the fuzzer, which knows the
  // input: the worker's copy of the fuzzer must not write artifacts of its own.
  __sanitizer_set_death_callback(nullptr);
  for (int sig : {SIGABRT, SIGILL, SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ}) signal(sig, SIG_DFL);
  if (chdir(g.work.c_str()) != 0) Fail(g.work.c_str());
  const size_t heapStart = gHeapNow;
  for (;;) {
    uint64_t size;
    if (!ReadAll(g.toWorker, &size, sizeof size)) _exit(0);
    if (g.counterCount) std::memset(__start___sancov_cntrs, 0, g.counterCount);
    g.inputSize = size;
    g.printed = 0;
    for (size_t i = 0; i < g.commands.size(); i++) RunCommand(i);
    const bool retire = gHeapNow > heapStart + kWorkerHeapGrowth;
    Answer(retire ? kDoneRetiring : kDone);
    if (retire) _exit(0);
  }
}

void StartWorker() {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) Fail("pipe");
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    close(in[1]);
    close(out[0]);
    g.toWorker = in[0];
    g.fromWorker = out[1];
    WorkerLoop();
  }
  close(in[0]);
  close(out[1]);
  g.worker = pid;
  g.toWorker = in[1];
  g.fromWorker = out[0];
}

// Waits for the worker that ended and forgets it; its exit status.
int EndWorker() {
  close(g.toWorker);
  close(g.fromWorker);
  int status = 0;
  while (waitpid(g.worker, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  g.worker = -1;
  return status;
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
  g.work = g.root + "/work";                    // side files of the dumps
  MakeDir(mixed);
  MakeDir(whole);
  MakeDir(g.work);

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

  // Standard output and standard error become one counting null stream. The
  // fuzzer keeps its own log on the original standard error stream object,
  // and the sanitizers write to descriptor 2 directly, so both stay visible.
  cookie_io_functions_t io{nullptr, SinkWrite, nullptr, nullptr};
  g.sink = fopencookie(nullptr, "w", io);
  if (!g.sink) Fail("fopencookie");
  std::setvbuf(g.sink, nullptr, _IOFBF, 1 << 16);
  stdout = g.sink;
  stderr = g.sink;

  g.counterCount = __start___sancov_cntrs && __stop___sancov_cntrs > __start___sancov_cntrs
                       ? static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs)
                       : 0;
  void* shared = mmap(nullptr, sizeof(Shared) + g.counterCount, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                      -1, 0);
  if (shared == MAP_FAILED) Fail("shared memory");
  g.shared = static_cast<Shared*>(shared);

  // A worker that ended must not end the fuzzer through a write to its pipe.
  signal(SIGPIPE, SIG_IGN);
  if (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) == 0) Fail("allocator hooks");
}

// The inputs run in a worker process forked from the fuzzer: a run that is
// cut ends the worker and leaves nothing behind, and a new worker starts
// from the fuzzer's clean state. The worker's coverage counters are copied
// back for the fuzzer to read.
int FuzzRun(Kind, const uint8_t* data, size_t size) {
  WriteWhole(g.input, data, size);
  g.runs++;
  g.shared->strayCommands = 0;
  if (g.worker < 0) StartWorker();
  uint64_t size64 = size;
  Outcome outcome = kDone;
  bool answered = WriteAll(g.toWorker, &size64, sizeof size64) && ReadAll(g.fromWorker, &outcome, sizeof outcome);
  g.strayReported |= g.shared->strayCommands;
  if (!answered) {
    // The worker's own report (sanitizer, heap bound, abort) is on the log.
    int status = EndWorker();
    dprintf(2, "NAVDUMP-FUZZ: the run of this input failed (%s %d)\n", WIFSIGNALED(status) ? "signal" : "status",
            WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    std::abort();
  }
  if (g.counterCount) std::memcpy(__start___sancov_cntrs, g.shared->counters, g.counterCount);
  if (outcome == kDone) return 0;
  EndWorker();
  if (outcome == kDoneRetiring) return 0;
  if (++g.cutRuns <= kCutReports) {
    // For review: NAVDUMP_FUZZ_CUTS names a directory that receives these inputs.
    if (const char* dir = std::getenv("NAVDUMP_FUZZ_CUTS")) {
      WriteWhole(std::string(dir) + "/cut-" + std::to_string(g.cutRuns), data, size);
    }
  }
  return -1;
}
