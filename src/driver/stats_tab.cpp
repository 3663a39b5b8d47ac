/*
 * Prints the statistics report of a TAB file to the settings' output stream. The file is opened,
 * summarised into a VttbStat by VTTB_GetStat, and printed as its counts followed by four lists:
 * cities with the fewest and with the most streets, then postcodes with the fewest and with the
 * most. The summary is freed with VTTB_FreeStat before the handle is closed.
 */
#include <cstdio>

#include "driver/commands.h"
#include "vttb/stat.h"
#include "vttb/vttb.h"

namespace {

const char kRule[] = "-----------------------------------------------------------------\n";

// %d expects an int, so each uint32_t count is converted before it is handed to fprintf.
int AsInt(uint32_t v) { return static_cast<int>(v); }

void PrintCities(FILE* out, const char* which, uint32_t streets, uint32_t count, const VttbStatEntry* list) {
  std::fprintf(out, "    Cities with %s. number (%d) of streets: %d\n", which, AsInt(streets), AsInt(count));
  // A null list prints only the heading with its count, whatever that count says.
  for (uint32_t i = 0; list && i < count; i++) std::fprintf(out, "        %s\n", list[i].name);
}

void PrintPlzs(FILE* out, const char* which, uint32_t streets, uint32_t count, const VttbStatEntry* list) {
  std::fprintf(out, "    PLZ's with %s. number (%d) of streets: %d\n", which, AsInt(streets), AsInt(count));
  // Each postcode is shown with its city, as "name = city".
  for (uint32_t i = 0; list && i < count; i++) std::fprintf(out, "        %s = %s\n", list[i].name, list[i].city);
}

}  // namespace

void PrintTabStats(const RunSettings& s) {
  // A missing TAB file ends the report silently.
  VttbHandle* tab = VTTB_Open(s.tabPath, stderr);
  if (!tab) return;
  // Zero-initialised, so any field that is not filled in reads as 0 and any list as null.
  VttbStat st{};
  VTTB_GetStat(tab, &st);
  FILE* out = s.out;
  std::fprintf(out, "\n");
  std::fprintf(out, "Statistics for TAB file: %s\n", s.tabPath);
  std::fputs(kRule, out);
  std::fprintf(out, "    File length:          %d Bytes\n", AsInt(st.fileLength));
  std::fprintf(out, "    # of Cities:          %d\n", AsInt(st.cityCount));
  std::fprintf(out, "    # of PLZ:             %d\n", AsInt(st.plzCount));
  std::fprintf(out, "    Unique # of Streets:  %d\n", AsInt(st.streetUnique));
  std::fprintf(out, "    Total # of Streets:   %d\n", AsInt(st.streetTotal));
  std::fprintf(out, "\n");
  // The four lists always come in the same order (min cities, max cities, min PLZ, max PLZ), each
  // followed by a blank line.
  PrintCities(out, "min", st.minCityStreets, st.minCityCount, st.minCities);
  std::fprintf(out, "\n");
  PrintCities(out, "max", st.maxCityStreets, st.maxCityCount, st.maxCities);
  std::fprintf(out, "\n");
  PrintPlzs(out, "min", st.minPlzStreets, st.minPlzCount, st.minPlzs);
  std::fprintf(out, "\n");
  PrintPlzs(out, "max", st.maxPlzStreets, st.maxPlzCount, st.maxPlzs);
  std::fprintf(out, "\n");
  VTTB_FreeStat(&st);
  // Nothing reads the file after the report: the handle is released here
  // rather than left to the end of the process.
  VTTB_Close(tab);
}
