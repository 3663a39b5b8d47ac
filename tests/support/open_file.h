// A fixture file with given bytes, opened through the access layer the way
// the open operations of the file kinds do, with or without a cache.
#pragma once
#include <string>

#include "access/cache.h"
#include "access/reads.h"
#include "support/run_tool.h"
#include "writer/byte_writer.h"

class OpenFile {
 public:
  explicit OpenFile(const writer::Bytes& bytes, bool withCache = true) {
    path_ = dir_.File("data.bin");
    writer::WriteFile(path_, bytes);
    fd_ = FileOpenRead(path_.c_str());
    if (withCache) cache_ = CacheNew(fd_);
  }
  ~OpenFile() {
    FileClose(fd_);
    CacheFree(cache_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  CacheSlot* Slot(int n) const { return CacheGet(fd_, n); }

 private:
  TempDir dir_;
  std::string path_;
  int fd_ = -1;
  FileCache* cache_ = nullptr;
};
