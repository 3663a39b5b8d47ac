#include "driver/commands.h"

int CmdLangs(const RunSettings&) { return 0; }
int CmdCats(const RunSettings&) { return 0; }
