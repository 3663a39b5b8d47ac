// A POI file that holds nothing but the three text tables (11 "Data1",
// 12 "String Table", 13 "String Index Table"): the 256-byte header, the
// index at 256 and the tables behind it, "Data1" last so that a record can
// end at the end of the file.
#pragma once
#include <cstdint>
#include <string>

#include "vtpb/vtpb.h"
#include "writer/poi_text.h"

writer::Bytes TextTablesFile(const writer::PoiTextTables& t);

// Writes the file to path and opens it; null on failure.
VtpbHandle* OpenTextTablesFile(const std::string& path, const writer::PoiTextTables& t);
