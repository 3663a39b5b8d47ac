// Dump of a favourites file, entry by entry. Every file that is not one of
// the three indexed kinds is dumped as one.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"

void FileFAV(const DumpArgs* args, FILE* out);
