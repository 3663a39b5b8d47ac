/*
 * Prints the langs and cats reports and runs those two commands. Each command opens the POI file,
 * reads the list, prints it to the run's output, then frees the list and closes the handle. A
 * failed open ends with status 0, a failed read with status 1.
 */
#include <cstdio>

#include "access/print.h"
#include "driver/commands.h"
#include "driver/listings.h"
#include "vtpb/category.h"
#include "vtpb/names.h"

void PrintLanguages(FILE* out, const VtpbLanguageList* list) {
  std::fprintf(out, "\n");
  std::fprintf(out, "Languages:\n");
  std::fprintf(out, "\n");
  // Null codes go through NullText before reaching %s.
  for (int32_t i = 0; i < list->count; i++) std::fprintf(out, "%s\n", NullText(list->codes[i]));
}

void MyPrintCategories(FILE* out, const VtpbCategoryList* list) {
  std::fprintf(out, "\n");
  std::fprintf(out, "List of Categories\n");
  std::fprintf(out, "\n");
  for (int32_t i = 0; i < list->count; i++) {
    // Indexes are zero-padded to two digits: 5 prints as "05", while 123 stays "123".
    const VtpbCategory& c = list->cats[i];
    // An empty but present subName still gets its separator.
    std::fprintf(out, "%02d: %s%s%s\n", static_cast<int>(c.index), NullText(c.name), c.subName ? " / " : "",
                 EmptyIfNull(c.subName));
  }
}

// Both commands close the POI file when done: nothing else of the run uses
// it, and the process ends right after.
int CmdLangs(const RunSettings& s) {
  VtpbHandle* poi = VTPB_Open(s.poiPath, stderr);
  if (!poi) {
    std::fprintf(stderr, "ERROR: cannot open file '%s'...\n", NullText(s.poiPath));
    return 0;
  }
  VtpbLanguageList* list = VTPB_GetLanguages(poi);
  if (!list) {
    std::fprintf(stderr, "ERROR: cannot read languages...\n");
    VTPB_Close(poi);
    return 1;
  }
  PrintLanguages(s.out, list);
  VTPB_FreeLanguages(list);
  VTPB_Close(poi);
  return 0;
}

int CmdCats(const RunSettings& s) {
  VtpbHandle* poi = VTPB_Open(s.poiPath, stderr);
  if (!poi) {
    std::fprintf(stderr, "ERROR: cannot open file '%s'...\n", NullText(s.poiPath));
    return 0;
  }
  // The categories are read for the run's language, which is "GER" unless -lang was given.
  VtpbCategoryList* list = VTPB_GetCategories(poi, s.lang);
  if (!list) {
    std::fprintf(stderr, "ERROR: cannot read categories for lang='%s'...\n", NullText(s.lang));
    VTPB_Close(poi);
    return 1;
  }
  MyPrintCategories(s.out, list);
  VTPB_FreeCategories(list);
  VTPB_Close(poi);
  return 0;
}
