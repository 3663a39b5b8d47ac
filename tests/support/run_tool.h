// Runs the built navdump as a whole process and captures what it prints.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "support/text_mode.h"

struct ToolRun {
  int status;
  std::string out;  // standard output, byte for byte (text mode: see TextModeBytes)
  std::string err;  // standard error, likewise
};

// Runs navdump with args in directory cwd (the current one when empty).
// Standard input is empty.
ToolRun RunNavdump(const std::vector<std::string>& args, const std::string& cwd = "");

// The program name navdump receives as its first word, which the usage text
// and the command-line messages show.
const std::string& NavdumpProgram();

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path of name inside the directory, joined with the system's separator.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// A temporary binary stream (no newline translation) for a printer's
// output, removed when closed.
FILE* TempStream();

std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
