// What the command line hands to the commands.
#pragma once
#include <cstdio>

struct RunSettings {
  const char* prog;      // program name for messages
  const char* poiPath;   // null when absent
  const char* tabPath;
  const char* mapPath;
  const char* filePath;  // the -file value
  const char* lang;      // "GER" unless -lang was given
  FILE* out;             // standard output or the -out file
  int argc;              // words after the command word
  char** argv;
};
