// "%.6f" of a double without a formatted call: the listings print degrees
// once per POI and the favourites dump four times per entry, where the
// general conversion costs thousands of instructions each.
#pragma once
#include <cstddef>

// The most characters AppendFixed6 writes: "%.6f" of -DBL_MAX takes 317.
constexpr size_t kFixed6Max = 320;

// Appends what "%.6f" prints for AsDouble(v) at `at`, which has room for
// kFixed6Max characters, without a NUL; returns the end.
char* AppendFixed6(char* at, double v);
