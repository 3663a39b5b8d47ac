// Expectations for the TAB dump: the section heads and rules as the report
// prints them, computed from the file's own bytes with the formats of the
// report, and a run of the whole dump in a directory of its own.
#pragma once
#include <cstdint>
#include <string>

#include "support/run_tool.h"
#include "writer/byte_writer.h"

// printf into a string.
std::string Fmt(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

struct TabDescriptor {
  uint32_t addr = 0;
  uint32_t elems = 0;
  uint32_t bitsOrLen = 0;
};

// Descriptor n of the master index in file (fields beyond its end are 0).
TabDescriptor TabDescriptorOf(const writer::Bytes& file, int n);

// The description of table n as the dump names it.
extern const char* const kTabDescription[51];

// A line of n hyphens.
std::string Hyphens(int n);
// "\n", the opening line, the title line of table t and the rule.
std::string TabSectionHead(const writer::Bytes& file, int t);
// The whole header section and the master index of file.
std::string TabHeaderAndIndex(const writer::Bytes& file);

struct TabDumpRun {
  ToolRun run;
  std::string side[3];  // tabStreet1.txt to tabStreet3.txt, "<none>" when absent
};

// Writes file as WCE_A.TAB into dir and dumps it with dir as the working
// directory.
TabDumpRun RunTabDump(const TempDir& dir, const writer::Bytes& file);
