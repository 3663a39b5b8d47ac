#include "platform/platform.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>

const char kDirSep = '\\';
bool PlatIsDirSep(char c) { return c == '\\' || c == '/'; }

int PlatOpenRead(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }
void PlatClose(int fd) { _close(fd); }
// _read takes at most INT_MAX bytes at once; a shorter read is allowed.
long PlatRead(int fd, void* buf, uint32_t len) { return _read(fd, buf, len > INT_MAX ? INT_MAX : len); }
void PlatSeek(int fd, uint32_t addr) { _lseeki64(fd, static_cast<__int64>(addr), SEEK_SET); }
int64_t PlatFileSize(int fd) {
  struct _stat64 st;
  return _fstat64(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}
bool PlatReadable(const char* path) { return _access(path, 4) == 0; }

void* PlatAllocLarge(size_t size) { return std::malloc(size); }

#else
#include <sys/mman.h>
#include <unistd.h>

const char kDirSep = '/';
bool PlatIsDirSep(char c) { return c == '/'; }

int PlatOpenRead(const char* path) {
  int fd = open(path, O_RDONLY);
  // Windows refuses to open a directory as a file; refusing it here too keeps
  // every message and report alike on both systems.
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}
void PlatClose(int fd) { close(fd); }
long PlatRead(int fd, void* buf, uint32_t len) { return static_cast<long>(read(fd, buf, len)); }
void PlatSeek(int fd, uint32_t addr) { lseek(fd, static_cast<off_t>(addr), SEEK_SET); }
int64_t PlatFileSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}
bool PlatReadable(const char* path) { return access(path, R_OK) == 0; }

void* PlatAllocLarge(size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr size_t kLargePage = size_t{2} << 20;
  if (size >= kLargePage / 4 && size <= SIZE_MAX - kLargePage) {
    size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* p = nullptr;
    if (posix_memalign(&p, kLargePage, rounded) != 0) return nullptr;
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without it the pages are small
    return p;
  }
#endif
  return std::malloc(size);
}
#endif

void PlatFreeLarge(void* p) { std::free(p); }

// Mode "w+" is text mode: on Windows every "\n" written becomes CR LF, as in
// standard output and standard error. Images must stay byte-exact ("w+b").
FILE* PlatOpenTextOut(const char* path) { return std::fopen(path, "w+"); }
FILE* PlatOpenBinaryOut(const char* path) { return std::fopen(path, "w+b"); }
