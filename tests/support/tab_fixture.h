// Opens TAB files built by the TAB writer, for the tests of the address
// table and of whatever looks addresses up.
#pragma once
#include <memory>
#include <string>

#include "support/run_tool.h"
#include "vttb/vttb.h"
#include "writer/tab_writer.h"

struct TabCloser {
  void operator()(VttbHandle* h) const { VTTB_Close(h); }
};
using TabPtr = std::unique_ptr<VttbHandle, TabCloser>;

// Writes the file as dir/name and opens it; null when that fails.
inline TabPtr OpenTab(const TempDir& dir, const writer::TabFile& file, const std::string& name = "WCE_A.TAB") {
  std::string path = dir.File(name);
  if (!writer::WriteFile(path, writer::BuildTabFile(file))) return nullptr;
  return TabPtr(VTTB_Open(path.c_str(), stderr));
}

// A street with its default city/PLZ entry, record and type.
inline writer::TabStreet TabStreetOf(std::string name, uint32_t cityPlz, std::vector<writer::TabItem> record,
                                     uint32_t type = writer::kTabNone) {
  writer::TabStreet s;
  s.name = std::move(name);
  s.cityPlz = cityPlz;
  s.record = std::move(record);
  s.type = type;
  return s;
}
