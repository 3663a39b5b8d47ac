// Reports of a POI set: semicolon-separated lines for a spreadsheet, and
// readable blocks.
#pragma once
#include <cstdio>

#include "access/records.h"

void PrintPoiSetExcel(FILE* out, const VtpbPoiSet* set);
void MyPrintPoiSet(FILE* out, const VtpbPoiSet* set);

// The pieces of PrintPoiSetExcel, for printing POIs as they are read.
void PrintPoiExcelHeader(FILE* out);
void PrintPoiExcelLine(FILE* out, const char* name, const char* subName, const VtxbPoi& poi);
