// Argument block of the dump command, handed to every dumper.
#pragma once

constexpr int kDumpPathSize = 256;

struct DumpArgs {
  char file[kDumpPathSize];  // the -file path
  char poi[kDumpPathSize];   // sibling paths from discovery; empty when none
  char tab[kDumpPathSize];
  char map[kDumpPathSize];
  char lang[4];  // first three characters of the language code
};
