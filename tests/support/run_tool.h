// Runs the built navdump as a whole process and captures what it prints.
#pragma once
#include <string>
#include <vector>

struct ToolRun {
  int status;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

// Runs navdump with args in directory cwd (the current one when empty).
ToolRun RunNavdump(const std::vector<std::string>& args, const std::string& cwd = "");

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Path of name inside the directory.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
