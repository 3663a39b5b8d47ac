// Copies of recently read blocks of the cached files, beneath the cache
// windows, shared by all threads. Lookups that jump between tables refill
// their windows far more often than the file is really new to them; served
// from here, such a refill costs a copy instead of two system calls. The
// bytes handed out are the file's bytes, so what the windows hold does not
// change.
#pragma once
#include <cstdint>

#include "access/cache.h"

// What ReadAddr(fd, addr, buf, len) gives, read through the blocks kept for
// cache (the cache registered for fd; null reads directly): the bytes read,
// 0 when no byte exists at addr, -1 when the file cannot be read there.
long BlockStoreRead(const FileCache* cache, int fd, uint32_t addr, uint8_t* buf, uint32_t len);

// The bytes at addr when a block kept for cache holds them: a pointer to them
// and in *avail how many follow from there within the block (up to the end
// the file had there); null when no kept block holds addr. Reads nothing.
const uint8_t* BlockStorePeek(const FileCache* cache, uint32_t addr, uint32_t* avail);

// Forgets the blocks kept for cache (its file is closed or replaced); for
// a second descriptor of a file, nothing (the blocks are its first's).
void BlockStoreDrop(const FileCache* cache);

// Look-ahead tasks call these when they begin and end: while one runs, no
// block is reused for another part of a file.
void BlockStoreTaskBegins();
void BlockStoreTaskEnds();
