// Small text helpers for the fixed-size fields and the dumps.
#pragma once

// Printable copy of text in a static buffer of the calling thread (at most
// 511 characters): 0x01 and 0x02 as "<soh>" and "<stx>", other control
// bytes as "<%02x>".
const char* AsciiString(const char* text);

// Truncating copy into a field of size bytes, NUL-padded and terminated.
void StrnCpy(char* dst, const char* src, int size);
