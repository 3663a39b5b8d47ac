#include "driver/commands.h"

// The two halves are independent: either file may be missing.
int CmdStats(const RunSettings& s) {
  PrintPoiStats(s);
  PrintTabStats(s);
  return 0;
}
