#include "driver/commands.h"

void PrintPoiStats(const RunSettings&) {}
