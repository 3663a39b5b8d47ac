// What opening and closing have in common for the three indexed file kinds.
#pragma once
#include <cstdint>

#include "access/cache.h"

// Opens path read-only, registers its cache and tells its size. False when
// a step fails; nothing is then left open.
bool OpenCachedFile(const char* path, int* fd, FileCache** cache, uint64_t* fileSize);

// Opens path, the file that first has open with fileSize bytes, a second
// time for a thread of its own: its reads take the blocks kept for first.
// False when the file cannot be opened again or no longer has that size;
// nothing is then left open.
bool OpenSecondCachedFile(const char* path, const FileCache* first, uint64_t fileSize, int* fd, FileCache** cache);

// Closes the descriptor (when open) and releases its cache.
void CloseCachedFile(int fd, FileCache* cache);

// True when path contains "." and the three-letter lower-case ext in any
// letter case, anywhere (also inside a directory name).
bool ContainsExtension(const char* path, const char* ext);

// The first four bytes as a text; empty for a file shorter than that.
void ReadMagic(int fd, uint64_t fileSize, char magic[5]);
