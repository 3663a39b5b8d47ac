// Dump of a VTTB file: its whole inner structure on the report stream. The
// printers write on the handle's out stream; each table kind has its own.
#pragma once
#include <cstdint>
#include <cstdio>

#include "access/tablist.h"
#include "driver/dump_args.h"
#include "vttb/vttb.h"

class TabCopies;

// One row per table: its description and whether the index listing leaves
// an empty line after it.
extern const VtxbTabDesc gTabDesc[kVttbTableCount];

// Opens args->tab (an empty path means no TAB file was found: nothing is
// opened or printed), prints everything and closes the file. The printer of
// table 27 also writes "tabStreet1.txt" to "tabStreet3.txt" in the current
// directory.
void FileVTTB(const DumpArgs* args, FILE* out);

void VttbPrintHeader(VttbHandle* handle);
void VttbPrintIndex(VttbHandle* handle);
// The head of every table section.
void VttbPrintTabHeader(VttbHandle* handle, int t);

// A table of plain values, with its smallest and largest value; nothing at
// all for a table without elements or width.
void VttbPrintTab(VttbHandle* handle, int t);
// The name pool, text by text.
void VttbPrintTab00(VttbHandle* handle, int t);
// City or PLZ names (tables 4 and 12).
void VttbPrintBitNames(VttbHandle* handle, int t);
// Table 10 beside the city's own name.
void VttbPrintTab10(VttbHandle* handle, int t);
// References into table nameTab, resolved to the names they lead to.
void VttbPrintTab20(VttbHandle* handle, int t, int nameTab);
// Street names.
void VttbPrintTab24(VttbHandle* handle, int t);
// Street types.
void VttbPrintTab25(VttbHandle* handle, int t);
// Default city and PLZ of each street.
void VttbPrintTab26(VttbHandle* handle, int t);
// The street records, item by item, and the side files of their blocks.
void VttbPrintTab27(VttbHandle* handle, int t);
// The street-type records.
void VttbPrintTab34(VttbHandle* handle, int t);
// Street codes and more-data flags of the POIs.
void VttbPrintTab39(VttbHandle* handle, int t);
// One decoded street record on one line; nothing when it cannot be decoded.
void VttbDumpStreet(VttbHandle* handle, uint32_t streetIdx);

// The same printers reading through the copies of one whole dump, so that
// each table is read from the file once however many printers look into it.
void VttbPrintTab(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab00(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintBitNames(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab10(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab20(VttbHandle* handle, int t, int nameTab, TabCopies& copies);
void VttbPrintTab24(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab25(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab26(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab27(VttbHandle* handle, int t, TabCopies& copies);
void VttbPrintTab39(VttbHandle* handle, int t, TabCopies& copies);
