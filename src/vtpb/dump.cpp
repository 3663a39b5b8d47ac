#include "vtpb/dump.h"

void FileVTPB(const DumpArgs*, FILE*) {}
