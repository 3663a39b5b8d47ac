/*
 * Opens a data file read-only, registers a cache for it and reads its size, closing what was
 * opened when a later step fails. A second handle on the same file reuses the first cache's
 * blocksKey, and only when the size still matches.
 */
#include "access/open_file.h"

#include <cstring>

#include "access/reads.h"
#include "platform/platform.h"

bool OpenCachedFile(const char* path, int* fd, FileCache** cache, uint64_t* fileSize) {
  *fd = FileOpenRead(path);
  if (*fd < 0) return false;
  *cache = CacheNew(*fd);
  if (!*cache) {
    FileClose(*fd);
    *fd = -1;
    return false;
  }
  int64_t size = PlatFileSize(*fd);
  *fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
  return true;
}

bool OpenSecondCachedFile(const char* path, const FileCache* first, uint64_t fileSize, int* fd, FileCache** cache) {
  uint64_t size = 0;
  if (!path || !first || !OpenCachedFile(path, fd, cache, &size)) return false;
  if (size != fileSize) {
    CloseCachedFile(*fd, *cache);
    *fd = -1;
    *cache = nullptr;
    return false;
  }
  (*cache)->blocksKey = first->blocksKey;
  return true;
}

void CloseCachedFile(int fd, FileCache* cache) {
  if (fd >= 0) FileClose(fd);
  CacheFree(cache);
}

bool ContainsExtension(const char* path, const char* ext) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The loop stops while fewer than four characters remain, and ext must be given in lower case.
  for (const char* p = path; p[0] && p[1] && p[2] && p[3]; p++) {
    if (p[0] == '.' && lower(p[1]) == ext[0] && lower(p[2]) == ext[1] && lower(p[3]) == ext[2]) return true;
  }
  return false;
}

void ReadMagic(int fd, uint64_t fileSize, char magic[5]) {
  std::memset(magic, 0, 5);
  // A short or failed read leaves an empty text.
  if (fileSize < 4 || GetBytesAddr(fd, 0, magic, 4) != 4) magic[0] = 0;
  magic[4] = 0;
}
