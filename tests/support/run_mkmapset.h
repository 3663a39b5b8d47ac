// Runs mkmapset in the test process and captures what it prints.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "tools/mkmapset/mkmapset.h"

struct MkmapsetRun {
  int status;
  std::string out;
  std::string err;
};

// Flushes and rewinds first so that everything written through f is read from its start; f is
// closed here, so each stream can be read back only once.
inline std::string ReadBack(FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Calls mkmapset::Main in-process with "mkmapset" as argv[0]; both streams are files in capture,
// read back and closed before capture removes its directory on return.
inline MkmapsetRun RunMkmapset(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"mkmapset"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  TempDir capture;
  FILE* out = std::fopen(capture.File("out").c_str(), "w+b");
  FILE* err = std::fopen(capture.File("err").c_str(), "w+b");
  int status = mkmapset::Main(static_cast<int>(argv.size()), argv.data(), out, err);
  return MkmapsetRun{status, ReadBack(out), ReadBack(err)};
}
