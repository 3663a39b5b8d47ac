// In-process driver of the fuzz targets: runs the whole command line of the
// tool (langs, cats, stats, pois, dump) on every input, with the input as one
// file of a map set whose other files are sound, and as all three files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fuzz/sound_set.h"

// Once per process: the temporary map sets, the working directory for the
// dumps' side files, and the null stream that stands in for standard output
// and standard error.
void FuzzSetUp(fuzzset::Kind kind);

// Runs every command on data. Returns -1 when the reports ran past the
// input's output budget and the run was cut short (libFuzzer then keeps the
// input out of the corpus), else 0.
int FuzzRun(fuzzset::Kind kind, const uint8_t* data, size_t size);
