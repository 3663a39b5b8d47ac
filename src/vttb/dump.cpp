#include "vttb/dump.h"

void FileVTTB(const DumpArgs*, FILE*) {}
