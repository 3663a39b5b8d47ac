// In-process driver of the fuzz targets: runs the whole command line of the
// tool (langs, cats, stats, pois, dump) on every input, with the input as one
// file of a map set whose other files are sound, and as all three files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fuzz/sound_set.h"

// Once per process: the temporary map sets, the working directory for the
// dumps' side files, the null stream that stands in for standard output and
// standard error, and the bounds on heap and output.
void FuzzSetUp(fuzzset::Kind kind);

// Runs every command on data. Returns -1 when a command printed past its
// output budget and the run was cut short (libFuzzer then keeps the input
// out of the corpus), else 0. A failure of a command ends the process.
int FuzzRun(fuzzset::Kind kind, const uint8_t* data, size_t size);
