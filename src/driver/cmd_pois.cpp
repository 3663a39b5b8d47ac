#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/commands.h"
#include "driver/poi_report.h"
#include "vtmp/vtmp.h"
#include "vtpb/poiset.h"
#include "vtpb/vtpb.h"
#include "vttb/vttb.h"

namespace {

// The category word read as a 32-bit strtoul with base 10 reads it: blanks,
// an optional sign, digits up to the first other character; a minus sign
// negates in unsigned arithmetic. A number beyond 32 bits gives the largest
// value, as a 32-bit strtoul does, on every platform.
uint32_t ParseCategory(const char* word) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  while (std::isspace(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t v = 0;
  bool overflow = false;
  for (; *p >= '0' && *p <= '9'; p++) {
    v = v * 10 + (*p - '0');
    if (v > 0xFFFFFFFFull) {
      overflow = true;
      v = 0xFFFFFFFFull;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  uint32_t n = static_cast<uint32_t>(v);
  return negative ? 0u - n : n;
}

// Prints each POI as soon as it is read, so that a listing never holds the
// whole category in memory; the bytes printed are those of PrintPoiSetExcel.
class ExcelPrinter : public VtpbPoiSink {
 public:
  explicit ExcelPrinter(FILE* out) : out_(out) {}
  bool Begin(const char* name, const char* subName, int32_t) override {
    name_ = name ? std::string(name) : std::string();
    subName_ = subName ? std::string(subName) : std::string();
    PrintPoiExcelHeader(out_);
    return true;
  }
  void Poi(const VtxbPoi& poi) override { PrintPoiExcelLine(out_, name_.c_str(), subName_.c_str(), poi); }

 private:
  FILE* out_;
  std::string name_;
  std::string subName_;
};

}  // namespace

// A file of the map set that cannot be opened ends the command without a
// message. The handles already open are closed all the same: nothing else
// of the run uses them, and the process ends right after.
int CmdPois(const RunSettings& s) {
  uint32_t number = s.argc > 0 ? ParseCategory(s.argv[0]) : 0;
  VtpbHandle* poi = VTPB_Open(s.poiPath, stderr);
  if (!poi) return 0;
  VttbHandle* tab = VTTB_Open(s.tabPath, stderr);
  if (!tab) {
    VTPB_Close(poi);
    return 0;
  }
  VtmpHandle* map = VTMP_Open(s.mapPath, stderr);
  if (!map) {
    VTPB_Close(poi);
    VTTB_Close(tab);
    return 0;
  }
  VTMP_GetOrigin(map, &poi->lon0, &poi->lat0, &poi->double6, &poi->refLat);
  // One progress line per POI: standard error is buffered while the query
  // runs, so that a line costs no system call of its own. Everything the
  // query reports goes through the same stream, so the order of the lines
  // stays as it was.
  static char progress[1 << 16];
  std::fflush(stderr);
  std::setvbuf(stderr, progress, _IOFBF, sizeof progress);
  ExcelPrinter printer(s.out);
  VtpbReadPoiSet(poi, tab, static_cast<int32_t>(number), s.lang, printer);
  std::fflush(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  VTPB_Close(poi);
  VTTB_Close(tab);
  VTMP_Close(map);
  return 0;
}
