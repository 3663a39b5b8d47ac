#include "driver/commands.h"

int CmdPois(const RunSettings&) { return 0; }
