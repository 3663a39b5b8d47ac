// Dump of a VTMP file: header, scales block and page index on the report
// stream, the icons as PPM images in the current directory.
#pragma once
#include <cstdint>
#include <cstdio>

#include "driver/dump_args.h"
#include "vtmp/vtmp.h"

// Every section opens with these two lines around its title line.
extern const char kVtmpSectionOpener[];
extern const char kVtmpSectionRule[];

// An icon wider or taller than this is not written.
constexpr uint32_t kVtmpIconMaxCols = 64;
constexpr uint32_t kVtmpIconMaxRows = 4096;

void FileVTMP(const DumpArgs* args, FILE* out);

void VtmpPrintHeader(const VtmpHandle* handle);
void VtmpWriteIconFiles(VtmpHandle* handle);
// Writes a P6 image of cols x rows pixels whose first row lies at addr.
void IconToFile(VtmpHandle* handle, const char* fileName, uint32_t addr, uint32_t cols, uint32_t rows);
// Reads a page block that runs past the end of the file into pages (its
// warnings come here); a block inside the file is left for VtmpPagesPrint.
void VtmpPagesReadIndex(VtmpHandle* handle);
void VtmpPagesPrint(const VtmpHandle* handle);
