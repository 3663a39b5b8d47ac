// The few places where Linux and Windows differ: descriptor-level file
// access in binary mode, the read-permission test, the directory separator,
// the modes of the output streams and memory for large tables. Everything
// else is portable C++17.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Separator used when a directory and a file name are joined.
extern const char kDirSep;

// True for every character that ends a directory part of a path
// ("/" everywhere, "\\" too on Windows).
bool PlatIsDirSep(char c);

// Opens a file read-only without text translation; negative on failure,
// also for a directory.
int PlatOpenRead(const char* path);
void PlatClose(int fd);

// One read() at the current position: bytes read, 0 at the end, -1 on error.
long PlatRead(int fd, void* buf, uint32_t len);

// Moves the position to addr counted from the start of the file.
void PlatSeek(int fd, uint32_t addr);

// Size of the open file in bytes, or -1 when it cannot be told.
int64_t PlatFileSize(int fd);

// True when path exists and may be read.
bool PlatReadable(const char* path);

// Report streams ("w+": text mode on Windows) and image files ("w+b").
FILE* PlatOpenTextOut(const char* path);
FILE* PlatOpenBinaryOut(const char* path);

// Memory for a large table that is read at random. Where the system can back
// memory with large pages, a table of a quarter large page or more is aligned
// and sized for them, which takes far fewer page faults to fill and address
// translations to read; elsewhere it is plain heap memory. Null on failure;
// released with PlatFreeLarge.
void* PlatAllocLarge(size_t size);
void PlatFreeLarge(void* p);
