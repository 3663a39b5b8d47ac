#include "support/run_tool.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// One word of a command line as the C runtime splits it again: in double
// quotes; backslashes are literal except in front of a quote, where each is
// doubled and the quote escaped.
std::string QuoteArg(const std::string& s) {
  std::string q = "\"";
  size_t slashes = 0;
  for (char c : s) {
    if (c == '\\') {
      slashes++;
      continue;
    }
    q.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    q += c;
    slashes = 0;
  }
  q.append(2 * slashes, '\\');
  return q + "\"";
}

// The process is started directly, not through cmd.exe: cmd.exe would expand
// %NAME% inside any quoting, and each start under Wine costs one process less.
int RunProcess(const std::string& program, const std::string& commandLine, const std::string& cwd,
               const std::string& outFile, const std::string& errFile) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = CreateFileA(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileA(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  int status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;  // CreateProcessA may write into it
    if (CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                       cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(pi.hProcess, &code)) status = static_cast<int>(code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  }
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return status;
}

long ProcessId() { return static_cast<long>(_getpid()); }
#else
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

long ProcessId() { return static_cast<long>(getpid()); }
#endif

}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path p = fs::temp_directory_path() / ("navdump-test-" + std::to_string(ProcessId()) + "-" +
                                            std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(p);
  path_ = p.string();
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return (fs::path(path_) / name).string(); }

FILE* TempStream() {
#ifdef _WIN32
  // The C runtime's tmpfile() numbers its files with a counter that test
  // processes running side by side share: a name of its own instead,
  // deleted when the stream is closed ("D").
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path p = fs::temp_directory_path() / ("navdump-stream-" + std::to_string(ProcessId()) + "-" +
                                            std::to_string(stamp) + "-" + std::to_string(counter++));
  return std::fopen(p.string().c_str(), "w+bD");
#else
  return std::tmpfile();
#endif
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

const std::string& NavdumpProgram() {
#ifdef _WIN32
  // The build passes the path as the build host sees it, which under Wine is
  // no Windows path; the program lies beside the test program.
  static const std::string program = [] {
    char self[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return (fs::path(self).parent_path() / fs::path(NAVDUMP_EXE).filename()).string();
  }();
#else
  static const std::string program = NAVDUMP_EXE;
#endif
  return program;
}

ToolRun RunNavdump(const std::vector<std::string>& args, const std::string& cwd) {
  TempDir capture;
  std::string outFile = capture.File("stdout");
  std::string errFile = capture.File("stderr");
#ifdef _WIN32
  std::string line = QuoteArg(NavdumpProgram());
  for (const std::string& a : args) line += " " + QuoteArg(a);
  int status = RunProcess(NavdumpProgram(), line, cwd, outFile, errFile);
#else
  std::string cmd;
  if (!cwd.empty()) cmd += "cd " + Quote(cwd) + " && ";
  cmd += Quote(NavdumpProgram());
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote(outFile) + " 2>" + Quote(errFile) + " </dev/null";
  int status = ExitStatus(std::system(cmd.c_str()));
#endif
  return ToolRun{status, ReadFileBytes(outFile), ReadFileBytes(errFile)};
}
