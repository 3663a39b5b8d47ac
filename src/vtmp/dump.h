// Dump of a VTMP file: its whole inner structure on the report stream.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"

void FileVTMP(const DumpArgs* args, FILE* out);
