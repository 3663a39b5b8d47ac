// Typed reads of little-endian numbers, texts and bit fields: at an absolute
// offset through the descriptor's cache (the *Addr operations) or
// sequentially at the descriptor's current position.
#pragma once
#include <cstdint>

#include "access/cache.h"

// Data files are opened and closed through these two so that the read-ahead
// of the sequential reads never outlives its descriptor.
int FileOpenRead(const char* path);
void FileClose(int fd);

// Raw reads. Read and GetBytes continue at the current position; ReadAddr
// and SeekTo position the descriptor from the start of the file.
long Read(int fd, void* buf, uint32_t len);
long ReadAddr(int fd, uint32_t addr, void* buf, uint32_t len);
// ReadAddr repeated until len bytes are read or the file gives no more:
// the bytes read (0 for a negative descriptor).
uint32_t ReadAddrFully(int fd, uint32_t addr, void* buf, uint32_t len);
void SeekTo(int fd, uint32_t addr);
long GetBytes(int fd, void* buf, uint32_t len);
long GetBytesAddr(int fd, uint32_t addr, void* buf, uint32_t len);

// Sequential typed reads: 1 on success, 0 on failure.
int GetU8(int fd, uint8_t* out);
int GetU16(int fd, uint16_t* out);
int GetU24(int fd, uint32_t* out);
int GetU32(int fd, uint32_t* out);
int GetF8(int fd, double* out);  // leaves *out as it was on failure

// Typed reads at an offset through slot 1: 1 on success, 0 on failure.
int GetU8Addr(int fd, uint32_t addr, uint8_t* out);
int GetU16Addr(int fd, uint32_t addr, uint16_t* out);
int GetU24Addr(int fd, uint32_t addr, uint32_t* out);
int GetU32Addr(int fd, uint32_t addr, uint32_t* out);
int GetF8Addr(int fd, uint32_t addr, double* out);  // leaves *out as it was on failure

// NUL-terminated 8-bit text at addr: bytes consumed (NUL included); the text
// (at most 255 characters) lives in a static buffer of the calling thread
// until its next call.
int GetLineAddr(int fd, uint32_t addr, const char** textOut);

// 16-bit text at the current position, low bytes kept: units consumed; the
// text (at most 255 characters) lives in a static buffer of the calling
// thread until its next call.
int GetLine16(int fd, const char** textOut);

// Unsigned field of width bits, bitOffset bits after the first bit at
// byteAddr, least significant bit first. A null slot means slot 0 of the
// descriptor's cache. 1 on success, -1 on failure.
int GetBitsAddr(int fd, CacheSlot* slot, uint32_t byteAddr, uint32_t bitOffset, int width, uint32_t* valueOut);
