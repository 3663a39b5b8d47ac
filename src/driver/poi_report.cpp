/*
 * Writes POI sets as semicolon-separated spreadsheet lines or as readable blocks. PrintPoiSetExcel
 * is the header followed by one PrintPoiExcelLine per POI, so printing those pieces one by one as
 * POIs arrive gives the same bytes.
 */
#include "driver/poi_report.h"

#include <cstring>

#include "access/fixed.h"
#include "access/print.h"

void PrintPoiExcelHeader(FILE* out) {
  std::fprintf(out,
               "CatName;CatSubName;PoiName;PoiPhone;PoiStreet;PoiHouse;PoiLon;PoiLat;"
               "Street1;StrTyp1;Plz1;City1;PlzDetail1;CityDetail1;"
               "Street2;StrTyp2;Plz2;City2;PlzDetail2;CityDetail2;"
               "Street3;StrTyp3;Plz3;City3;PlzDetail3;CityDetail3\n");
}

void PrintPoiExcelLine(FILE* out, const char* name, const char* subName, const VtxbPoi& p) {
  // The line is assembled and written in one piece: it is printed once per
  // POI of a national listing. The texts are copied as "%s" copies them and
  // the degrees formatted with "%.6f".
  char line[4096];  // two names of at most 255, 22 fields of at most 63, two of kFixed6Max
  char* at = line;
  auto text = [&at](const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(at, s, n);
    at += n;
  };
  // Each field after the first is preceded by its separator, so the header's 26 columns take 25
  // semicolons.
  auto field = [&](const char* s) {
    *at++ = ';';
    text(s);
  };
  text(EmptyIfNull(name));
  field(EmptyIfNull(subName));
  field(p.name);
  field(p.phone);
  field(p.street);
  field(p.house);
  *at++ = ';';
  // AppendFixed6 returns the end of what it wrote, and the line continues from there.
  at = AppendFixed6(at, p.lon);
  *at++ = ';';
  at = AppendFixed6(at, p.lat);
  for (int i = 0; i < 3; i++) {
    if (p.addrValid[i]) {
      field(p.addrStreet[i]);
      field(p.addrStrTyp[i]);
      field(p.addrPlz[i]);
      field(p.addrCity[i]);
      field(p.addrPlzDetail[i]);
      field(p.addrCityDetail[i]);
    } else {
      // Six empty columns for an address slot that is not valid keep every line at 26 columns.
      text(";;;;;;");
    }
  }
  *at++ = '\n';
  std::fwrite(line, 1, static_cast<size_t>(at - line), out);
}

void PrintPoiSetExcel(FILE* out, const VtpbPoiSet* set) {
  PrintPoiExcelHeader(out);
  for (int32_t i = 0; i < set->count; i++) PrintPoiExcelLine(out, set->name, set->subName, set->pois[i]);
}

void MyPrintPoiSet(FILE* out, const VtpbPoiSet* set) {
  std::fprintf(out, "\n");
  std::fprintf(out, "PoiSet: %s / %s, %d Elements\n", EmptyIfNull(set->name), EmptyIfNull(set->subName), set->count);
  std::fprintf(out, "\n");
  for (int32_t i = 0; i < set->count; i++) {
    const VtxbPoi& p = set->pois[i];
    // The index is zero-padded to two digits, so POI 7 prints as "07".
    std::fprintf(out, "%02d: %s\n", i, p.name);
    std::fprintf(out, "    Tel:       %s\n", p.phone);
    std::fprintf(out, "    Strasse:   %s\n", p.street);
    std::fprintf(out, "    Haus:      %s\n", p.house);
    std::fprintf(out, "    Coords:    %s\n", p.coords);
    std::fprintf(out, "    Longitude: %.6f\n", AsDouble(p.lon));
    std::fprintf(out, "    Latitude:  %.6f\n", AsDouble(p.lat));
    std::fprintf(out, "    Addr:      ");
    for (int j = 0; j < 3; j++) {
      if (!p.addrValid[j]) continue;
      // The street type is joined with "-" only when it is present.
      std::fprintf(out, "%s%s%s, %s %s", p.addrStreet[j], p.addrStrTyp[j][0] ? "-" : "", p.addrStrTyp[j],
                   p.addrPlz[j], p.addrCity[j]);
      // The detail postcode and city are shown in brackets only when either one differs from the
      // main values.
      if (std::strcmp(p.addrPlz[j], p.addrPlzDetail[j]) != 0 || std::strcmp(p.addrCity[j], p.addrCityDetail[j]) != 0) {
        std::fprintf(out, " [%s %s]", p.addrPlzDetail[j], p.addrCityDetail[j]);
      }
      std::fprintf(out, "   ");
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "\n");
  }
}
