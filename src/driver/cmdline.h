// Command line: options, usage text and discovery of the map set's files.
#pragma once
#include <cstddef>

void Usage(const char* prog);

// First existing, readable candidate of dir, base and ext in the four case
// forms (lower/lower, lower/upper, upper/lower, upper/upper), as a heap copy
// released with free(); null when none exists. Only the file-name part of
// base changes case; a directory part of base is kept as given.
char* FindFile(const char* dir, const char* base, const char* ext);

// Copies path up to the first "." of its file-name part into dst. Returns 0
// when the base does not fit size - 1 characters (dst is then empty).
int BaseName(const char* path, char* dst, size_t size);

// The three files of a map set: heap texts released with FreeMapSetPaths,
// each null when absent.
struct MapSetPaths {
  char* poi;
  char* tab;
  char* map;
};

// With dir the three files are searched for in dir under the base name
// WCE_A, with file under the base of file; otherwise poi, tab and map stand
// as given. dir wins over file, and both over poi, tab and map.
MapSetPaths DiscoverMapSet(const char* dir, const char* file, const char* poi, const char* tab, const char* map);
void FreeMapSetPaths(MapSetPaths* paths);

// The whole run; the result is the exit status.
int NavdumpMain(int argc, char** argv);
