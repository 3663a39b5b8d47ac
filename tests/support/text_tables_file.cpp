/*
 * Lays out a minimal VTPB file holding only the three text tables, then opens it through
 * VTPB_Open. The header is zero-padded to 256 bytes and the index follows. The tables lie back to
 * back from 440 in the order string table, string index, Data1. With 100 table bytes and 30 index
 * bytes, the index starts at 540 and Data1 at 570.
 */
#include "support/text_tables_file.h"

#include "writer/byte_writer.h"

writer::Bytes TextTablesFile(const writer::PoiTextTables& t) {
  constexpr uint32_t kIndexAt = 256;
  constexpr uint32_t kTablesAt = 440;  // sixteen entries, entry 14 is 4 bytes long
  const uint32_t strAt = kTablesAt;
  const uint32_t idxAt = strAt + static_cast<uint32_t>(t.stringTable.size());
  const uint32_t data1At = idxAt + static_cast<uint32_t>(t.stringIndex.size());
  writer::ByteWriter w;
  w.Chars("VTPB").U16(1).U16(0).Text("texts").PadTo(kIndexAt);
  for (int n = 0; n < kVtpbTableCount; n++) {
    // The one 4-byte entry; the other fifteen take 12 bytes each, which is what puts the tables at
    // 440.
    if (n == kVtpbPoiData) {
      w.U32(0);
    } else if (n == kVtpbData1) {
      w.U32(data1At).U32(t.data1Count).U32(static_cast<uint32_t>(t.data1.size()));
    } else if (n == kVtpbStringTable) {
      w.U32(strAt).U32(t.fragmentCount).U32(static_cast<uint32_t>(t.stringTable.size()));
    } else if (n == kVtpbStringIndexTable) {
      w.U32(idxAt).U32(t.nodeCount).U32(48);
    } else {
      w.U32(0).U32(0).U32(0);
    }
  }
  w.Raw(t.stringTable).Raw(t.stringIndex).Raw(t.data1);
  return w.Data();
}

VtpbHandle* OpenTextTablesFile(const std::string& path, const writer::PoiTextTables& t) {
  if (!writer::WriteFile(path, TextTablesFile(t))) return nullptr;
  return VTPB_Open(path.c_str(), stderr);
}
