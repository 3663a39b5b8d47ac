// What was written to a stream that a test handed to a printer (a
// temporary file from TempStream, which does not translate newlines).
#pragma once
#include <cstdio>
#include <string>

inline std::string StreamText(FILE* stream) {
  std::string text;
  std::fflush(stream);
  std::rewind(stream);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stream)) > 0) text.append(buf, n);
  return text;
}
