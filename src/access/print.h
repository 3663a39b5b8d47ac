// Helpers for printing with the system's printf formats. Every "%ld", "%lx"
// and "%lu" in the formats carries a 32-bit value; these casts make it print
// alike where long has 32 bits (Windows) and where it has 64 (Linux).
#pragma once
#include <cstdint>

inline long AsLong(uint32_t v) { return static_cast<long>(static_cast<int32_t>(v)); }
inline unsigned long AsULong(uint32_t v) { return static_cast<unsigned long>(v); }

// A null text prints as "(null)"; never hand a null pointer to "%s".
inline const char* NullText(const char* s) { return s ? s : "(null)"; }

// An absent text prints as the empty text.
inline const char* EmptyIfNull(const char* s) { return s ? s : ""; }
