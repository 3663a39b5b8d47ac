// Dump of a VTPB file: its whole inner structure on the report stream.
#pragma once
#include <cstdio>

#include "access/tablist.h"
#include "driver/dump_args.h"
#include "vtpb/names.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

// One row per table number: the table's description and whether an empty
// line follows its index line.
extern const VtxbTabDesc gVtpbTabDesc[kVtpbTableCount];

// Opens the map set's POI file (args->poi), and its TAB and map files when
// they open, and prints every section in file-structure order; progress
// lines go to standard error. Nothing is printed when the POI file does not
// open. The files are closed at the end.
void FileVTPB(const DumpArgs* args, FILE* out);

// Each prints one section on the handle's stream.
void VtpbPrintHeader(const VtpbHandle* handle);
void VtpbPrintIndex(const VtpbHandle* handle);
void PrintInfoTab(const VtpbHandle* handle, const VtpbInfoTab* info);
void PrintStrTab(VtpbHandle* handle);
void PrintStrIdxTab(VtpbHandle* handle, const VtpbStrIdxTab* tree);
void PrintData1(VtpbHandle* handle);
