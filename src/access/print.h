// Helpers for printing with the system's printf formats so that every
// platform prints the same bytes. Every "%ld", "%lx" and "%lu" in the formats
// carries a 32-bit value; these casts make it print alike where long has 32
// bits (Windows) and where it has 64 (Linux).
#pragma once
#include <cmath>
#include <cstdint>

inline long AsLong(uint32_t v) { return static_cast<long>(static_cast<int32_t>(v)); }
inline unsigned long AsULong(uint32_t v) { return static_cast<unsigned long>(v); }

// Pass every double printed with "%f" (or "% 3.12f") through AsDouble: a NaN
// read from a file may carry a sign, which one C library shows ("-nan") and
// another drops ("nan"); without its sign it prints "nan" everywhere.
inline double AsDouble(double v) { return std::isnan(v) ? std::fabs(v) : v; }

// A null text prints as "(null)"; never hand a null pointer to "%s".
inline const char* NullText(const char* s) { return s ? s : "(null)"; }

// An absent text prints as the empty text.
inline const char* EmptyIfNull(const char* s) { return s ? s : ""; }
