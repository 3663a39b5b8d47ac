#include "driver/poi_report.h"

#include <cstring>

#include "access/print.h"

void PrintPoiExcelHeader(FILE* out) {
  std::fprintf(out,
               "CatName;CatSubName;PoiName;PoiPhone;PoiStreet;PoiHouse;PoiLon;PoiLat;"
               "Street1;StrTyp1;Plz1;City1;PlzDetail1;CityDetail1;"
               "Street2;StrTyp2;Plz2;City2;PlzDetail2;CityDetail2;"
               "Street3;StrTyp3;Plz3;City3;PlzDetail3;CityDetail3\n");
}

void PrintPoiExcelLine(FILE* out, const char* name, const char* subName, const VtxbPoi& p) {
  std::fprintf(out, "%s;%s;%s;%s;%s;%s;%.6f;%.6f", EmptyIfNull(name), EmptyIfNull(subName), p.name, p.phone,
               p.street, p.house, AsDouble(p.lon), AsDouble(p.lat));
  for (int i = 0; i < 3; i++) {
    if (p.addrValid[i]) {
      std::fprintf(out, ";%s;%s;%s;%s;%s;%s", p.addrStreet[i], p.addrStrTyp[i], p.addrPlz[i], p.addrCity[i],
                   p.addrPlzDetail[i], p.addrCityDetail[i]);
    } else {
      std::fputs(";;;;;;", out);
    }
  }
  std::fputc('\n', out);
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
      std::fprintf(out, "%s%s%s, %s %s", p.addrStreet[j], p.addrStrTyp[j][0] ? "-" : "", p.addrStrTyp[j],
                   p.addrPlz[j], p.addrCity[j]);
      if (std::strcmp(p.addrPlz[j], p.addrPlzDetail[j]) != 0 || std::strcmp(p.addrCity[j], p.addrCityDetail[j]) != 0) {
        std::fprintf(out, " [%s %s]", p.addrPlzDetail[j], p.addrCityDetail[j]);
      }
      std::fprintf(out, "   ");
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "\n");
  }
}
