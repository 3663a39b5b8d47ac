/*
 * Frees the cached string index, category table and three name families, and clears the flag so
 * the string index is read again.
 */
#include <initializer_list>

#include "vtpb/catdump.h"
#include "vtpb/names.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

void VtpbResetProcessTables() {
  FreeStrIdxTab(&gStrIdxTab);
  gStrIdxTab.addr = 0;
  gStrIdxTabRead = 0;
  VtpbFreeCatTable(&gCatTable);
  for (VtpbInfoTab* info : {&gCatInfo, &gCompInfo, &gRestInfo}) {
    VtpbFreeInfoTab(info);
    info->addr = 0;
  }
}
