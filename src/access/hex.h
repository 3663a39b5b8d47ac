// Table-driven hexadecimal formatting for the dumps' byte listings: the
// same bytes as "%02x " and "%0*x" conversions, without a formatted call
// per byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Appends "%02x " for each of the n bytes at dst; returns the end.
char* AppendHexBytes(char* dst, const uint8_t* bytes, size_t n);

// Appends v as "%0*x" with the given minimum number of digits; returns the end.
char* AppendHex(char* dst, uint32_t v, int digits);

// Writes "%02x " for each of the n bytes to out.
void PutHexBytes(FILE* out, const uint8_t* bytes, size_t n);
