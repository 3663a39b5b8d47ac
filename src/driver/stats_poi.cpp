/*
 * Prints the POI half of the statistics report: file totals from VTPB_GetStat, then one line per
 * category with its POI count.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include "access/print.h"
#include "driver/commands.h"
#include "vtpb/stat.h"

namespace {

// Reads the bits as signed, so 0xFFFFFFFF prints as -1.
int AsInt(uint32_t v) { return static_cast<int>(static_cast<int32_t>(v)); }

}  // namespace

void PrintPoiStats(const RunSettings& s) {
  VtpbHandle* poi = VTPB_Open(s.poiPath, stderr);
  if (!poi) {
    std::fprintf(stderr, "ERROR: cannot open file '%s'...\n", NullText(s.poiPath));
    return;
  }
  VtpbStat stat{};
  VTPB_GetStat(poi, &stat, s.lang);
  FILE* out = s.out;
  std::fprintf(out, "\n");
  std::fprintf(out, "Statistics for POI file: %s\n", s.poiPath);
  std::fprintf(out, "-----------------------------------------------------------------\n");
  std::fprintf(out, "    File length:     %d Bytes\n", AsInt(stat.fileLength));
  std::fprintf(out, "    # Languages:     %d\n", AsInt(stat.langCount));
  std::fprintf(out, "    # Cat Icons:     %d\n", AsInt(stat.catIconCount));
  std::fprintf(out, "    # of POI's:      %d\n", static_cast<int>(stat.poiTotal));
  std::fprintf(out, "    # of Categories: %d\n", AsInt(stat.catCount));
  std::fprintf(out, "\n");
  std::fprintf(out, "    Category Stats:\n");
  std::fprintf(out, "    ---------------\n");
  std::string label;
  for (uint32_t j = 0; j < stat.catCount; j++) {
    const VtpbCatStat& c = stat.catStats[j];
    label = NullText(c.name);
    // Unlike the cats list, an empty subName gets no separator here.
    if (c.subName && c.subName[0]) label.append(" / ").append(c.subName);
    label += ':';
    // "% 4d" right-aligns the index in four places with a space where a sign would go, so 3 prints
    // as "   3". "%-40.40s" left-aligns the label and cuts it at 40 characters.
    std::fprintf(out, "        % 4d %-40.40s % 6d POI's\n", AsInt(j), label.c_str(), AsInt(c.poiCount));
  }
  // The stat is released before the handle is closed.
  VTPB_FreeStat(&stat);
  VTPB_Close(poi);
}
