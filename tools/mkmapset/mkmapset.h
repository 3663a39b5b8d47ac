// The mkmapset program apart from main(), so that the tests can run it.
#pragma once
#include <cstdio>

namespace mkmapset {

// mkmapset DESCRIPTION OUTDIR
// mkmapset --national OUTDIR [--seed N]
// Reports go to out, faults to err. Returns the exit status: 0, or 1 for a
// usage error, a bad description or a set that could not be written (which
// leaves any map set already in OUTDIR as it was).
int Main(int argc, const char* const* argv, FILE* out, FILE* err);

}  // namespace mkmapset
