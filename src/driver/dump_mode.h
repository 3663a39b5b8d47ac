// The dump command: which kind of file -file names, and its dumper.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"

enum FileKind { kFilePoi = 0, kFileTab = 1, kFileMap = 2, kFileFav = 3 };

FileKind GetFileType(const char* path);
void DumpMode(const DumpArgs* args, FILE* out);
