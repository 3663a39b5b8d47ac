#include <initializer_list>

#include "vtpb/names.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

void VtpbResetProcessTables() {
  FreeStrIdxTab(&gStrIdxTab);
  gStrIdxTab.addr = 0;
  gStrIdxTabRead = 0;
  for (VtpbInfoTab* info : {&gCatInfo, &gCompInfo, &gRestInfo}) {
    VtpbFreeInfoTab(info);
    info->addr = 0;
  }
}
