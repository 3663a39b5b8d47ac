// Dump of a VTPB file: its whole inner structure on the report stream.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"

void FileVTPB(const DumpArgs* args, FILE* out);
