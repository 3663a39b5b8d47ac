/*
 * Assembles a complete POI file in one byte buffer. It reserves zeros for the header and table
 * index, appends the tables each on a 4-byte boundary and collects their positions as index
 * entries. Optional overrides then replace chosen entry fields, and only after that are the index
 * and the header written over the reserved start. The three name families share one layout of name
 * index, icon index and language-tagged names, while the text, icon and POI-data tables arrive
 * already encoded and are copied as given.
 */
#include "writer/poi_writer.h"

#include <algorithm>

namespace writer {

namespace {

// Tables start on 4-byte boundaries, as the u32 tables of real files do.
void Align(ByteWriter& w) { w.PadTo((w.Size() + 3) & ~static_cast<size_t>(3)); }

// A code is always 3 bytes in the file.
std::string Code3(const std::string& code) {
  // A longer code is cut and a shorter one padded with NUL, so "de" becomes d, e, 0.
  std::string c = code.substr(0, 3);
  c.resize(3, '\0');
  return c;
}

struct FamilyTables {
  Bytes nameTab;
  std::vector<uint32_t> offsets;  // what the name index holds per name
};

FamilyTables LayOutFamily(const std::vector<PoiName>& names) {
  FamilyTables f;
  for (const PoiName& n : names) {
    // Offsets are 1-based positions in the names table; a nameOffset given in the description
    // replaces the computed one.
    uint32_t offset = static_cast<uint32_t>(f.nameTab.size()) + 1;  // 1-based
    Bytes s = PoiLangStringBytes(n.texts);
    f.nameTab.insert(f.nameTab.end(), s.begin(), s.end());
    f.offsets.push_back(n.nameOffset ? *n.nameOffset : offset);
  }
  return f;
}

// Addresses are byte offsets from the file start, since w begins with the reserved header area.
// Without a given element width, the entry stores the table's byte length.
PoiIndexEntry PutTable(ByteWriter& w, const Bytes& bytes, uint32_t elems, std::optional<uint32_t> bitsOrLen) {
  Align(w);
  PoiIndexEntry e;
  e.addr = static_cast<uint32_t>(w.Size());
  e.elems = elems;
  e.bitsOrLen = bitsOrLen ? *bitsOrLen : static_cast<uint32_t>(bytes.size());
  w.Raw(bytes);
  return e;
}

// The three tables of a name family: name index, icon index, names.
void PutFamily(ByteWriter& w, const std::vector<PoiName>& names, PoiIndexEntry* idx) {
  FamilyTables f = LayOutFamily(names);
  uint32_t count = static_cast<uint32_t>(names.size());
  ByteWriter nameIdx;
  ByteWriter iconIdx;
  for (size_t i = 0; i < names.size(); i++) {
    nameIdx.U32(f.offsets[i]);
    iconIdx.U32(names[i].icon);
  }
  // idx must point at three consecutive index entries, which receive the name index, the icon
  // index and the names, in that order.
  idx[0] = PutTable(w, nameIdx.Data(), count, 32);
  idx[1] = PutTable(w, iconIdx.Data(), count, 32);
  idx[2] = PutTable(w, f.nameTab, count, std::nullopt);
}

Bytes CategoryBytes(const std::vector<PoiCategoryEntry>& cats) {
  ByteWriter w;
  for (const PoiCategoryEntry& c : cats) {
    // Each entry takes 52 bytes: six u16 fields, then ten u32 fields.
    w.U16(c.CIdx).U16(c.Idx1).U16(c.Idx2).U16(c.FlgA).U16(c.t1p1).U16(c.t1p2);
    w.U32(c.nObj1).U32(c.nObj2).U32(c.Off1).U32(c.Off2).U32(c.Off3);
    w.U32(c.nObj3).U32(c.Bits3).U32(c.Off4).U32(c.nObj4).U32(c.Bits4);
  }
  return w.Data();
}

}  // namespace

Bytes PoiLangStringBytes(const std::vector<PoiLangText>& texts) {
  ByteWriter w;
  for (const PoiLangText& t : texts) w.Chars(Code3(t.lang)).Text(t.text);
  w.Zeros(3);  // end mark: a code whose first byte is 0
  return w.Data();
}

PoiFile LayOutPoiFile(const PoiFileDesc& d) {
  PoiFile file;
  auto& idx = file.index;
  ByteWriter w;
  // These kPoiIndexEnd zero bytes keep the start free for the header and the index, which are
  // filled in last.
  w.Zeros(kPoiIndexEnd);

  ByteWriter langs;
  for (const std::string& code : d.languages) langs.Chars(Code3(code));
  idx[kPoiLanguages] = PutTable(w, langs.Data(), static_cast<uint32_t>(d.languages.size()), std::nullopt);
  PutFamily(w, d.catNames, &idx[kPoiCatNameIdx]);
  PutFamily(w, d.compNames, &idx[kPoiCompNameIdx]);
  PutFamily(w, d.restNames, &idx[kPoiRestNameIdx]);
  const PoiRawTable* raw[] = {&d.iconTable, &d.data1, &d.stringTable, &d.stringIndexTable};
  // The loop relies on the icon, Data1, String Table and String Index entries being consecutive
  // and in this order.
  for (int n = kPoiIconTable; n <= kPoiStringIndexTable; n++) {
    const PoiRawTable& t = *raw[n - kPoiIconTable];
    idx[n] = PutTable(w, t.bytes, t.elems, t.bitsOrLen);
  }
  // Entry 14 carries the address alone; the length is the header's poiDataLen.
  idx[kPoiPoiData] = PutTable(w, d.poiData, 0, 0);
  idx[kPoiCategoryTable] =
      PutTable(w, CategoryBytes(d.categories), static_cast<uint32_t>(d.categories.size()), std::nullopt);

  // Overrides are applied per field after layout, so they change only what the index says, not
  // where the tables lie.
  for (int n = 0; n < kPoiTableCount; n++) {
    const PoiIndexOverride& o = d.indexOverride[n];
    if (o.addr) idx[n].addr = *o.addr;
    if (o.elems) idx[n].elems = *o.elems;
    if (o.bitsOrLen) idx[n].bitsOrLen = *o.bitsOrLen;
  }
  size_t at = kPoiHeaderSize;
  // Each index entry takes 12 bytes (address, elements, bits or length), except the POI-data
  // entry, which holds its 4-byte address alone.
  for (int n = 0; n < kPoiTableCount; n++) {
    w.PutU32At(at, idx[n].addr);
    if (n == kPoiPoiData) {
      at += 4;
      continue;
    }
    w.PutU32At(at + 4, idx[n].elems);
    w.PutU32At(at + 8, idx[n].bitsOrLen);
    at += 12;
  }

  // The header's lengths and addresses are known only now.
  const PoiHeaderDesc& h = d.header;
  ByteWriter head;
  std::string magic = h.magic.substr(0, 4);
  magic.resize(4, '\0');
  head.Chars(magic);
  head.U16(h.version).U16(h.subVersion);
  // The sub-name takes at most 127 bytes and is padded to offset 136, after the magic, version and
  // sub-version.
  head.Chars(h.subName.substr(0, 127)).PadTo(136);
  head.U16(h.int1).U16(h.int2).U16(h.int3).Zeros(2);
  // By default the file length is the whole buffer, with the index and all tables.
  head.U32(h.fileLen ? *h.fileLen : static_cast<uint32_t>(w.Size()));
  head.U32(h.poiDataLen ? *h.poiDataLen : static_cast<uint32_t>(d.poiData.size()));
  head.U32(h.data1Addr ? *h.data1Addr : idx[kPoiData1].addr);
  file.bytes = w.Data();
  // The header overwrites the first of the reserved zero bytes.
  std::copy(head.Data().begin(), head.Data().end(), file.bytes.begin());
  return file;
}

// Keeps only the bytes and drops the index entries.
Bytes BuildPoiFile(const PoiFileDesc& desc) { return LayOutPoiFile(desc).bytes; }

}  // namespace writer
