#include "vtmp/dump.h"

void FileVTMP(const DumpArgs*, FILE*) {}
