#include "driver/commands.h"

void PrintTabStats(const RunSettings&) {}
