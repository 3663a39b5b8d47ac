// What opening and closing have in common for the three indexed file kinds.
#pragma once
#include <cstdint>

#include "access/cache.h"

// Opens path read-only, registers its cache and tells its size. False when
// a step fails; nothing is then left open.
bool OpenCachedFile(const char* path, int* fd, FileCache** cache, uint64_t* fileSize);

// Closes the descriptor (when open) and releases its cache.
void CloseCachedFile(int fd, FileCache* cache);

// True when path contains "." and the three-letter lower-case ext in any
// letter case, anywhere (also inside a directory name).
bool ContainsExtension(const char* path, const char* ext);

// The first four bytes as a text; empty for a file shorter than that.
void ReadMagic(int fd, uint64_t fileSize, char magic[5]);
