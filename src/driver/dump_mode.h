// The dump command: which kind of file -file names, and its dumper.
#pragma once
#include <cstdio>

#include "driver/dump_args.h"
#include "driver/settings.h"

enum FileKind { kFilePoi = 0, kFileTab = 1, kFileMap = 2, kFileFav = 3 };

FileKind GetFileType(const char* path);

// The block for the settings of a run: the -file path, the three discovered
// paths (empty when absent) and the first three characters of the language.
// A path longer than its field leaves the field empty, like a missing file.
void FillDumpArgs(const RunSettings& s, DumpArgs* args);

void DumpMode(const DumpArgs* args, FILE* out);
