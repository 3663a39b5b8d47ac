// Dump of a VTTB file: its whole inner structure on the report stream.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"

void FileVTTB(const DumpArgs* args, FILE* out);
