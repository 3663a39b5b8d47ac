// The five commands. Each returns the exit status of the run.
#pragma once
#include "driver/settings.h"

int CmdLangs(const RunSettings& s);
int CmdCats(const RunSettings& s);
int CmdPois(const RunSettings& s);
int CmdStats(const RunSettings& s);
int CmdDump(const RunSettings& s);

// The two halves of the statistics report.
void PrintPoiStats(const RunSettings& s);
void PrintTabStats(const RunSettings& s);
