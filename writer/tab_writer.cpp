/*
 * Turns a TabFile description into a whole VTTB file. It fills 51 tables from the description: the
 * name pool, city/PLZ references, street fields, street records, per-city and per-PLZ street
 * lists, POI street codes, more-data flags and street-type records. It then applies the per-table
 * overrides and packs each value table bit-tight with the narrowest width that holds its largest
 * value. Finally it writes the header, reserves the master index and appends the tables in number
 * order, patching each descriptor into the index as the table lands.
 */
#include "writer/tab_writer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace writer {

namespace {

// Tables 0 to 50. Their descriptors are 12 bytes each, but only 8 for the two wide tables, so the
// index runs 49×12 + 2×8 = 604 bytes from 256 and ends at 860.
constexpr int kTables = 51;
// A record item of 1 up to one below this value is a POI number; 0 and anything from this value up
// are not.
constexpr uint32_t kContextNone = 0xC00000u;

// Tables whose content is bytes rather than packed values.
bool IsByteTable(int n) { return n == 0 || n == 34 || n == 50; }
// Tables whose descriptor has no bits-or-length: their values are 32 bits.
bool IsWideTable(int n) { return n == 11 || n == 19; }

// Returns the smallest width, at least 1 and at most 32, whose shift clears v. For example v = 5
// gives 3 because 5 >> 3 is 0, and v = 0 gives 1.
uint32_t BitsFor(uint32_t v) {
  uint32_t bits = 1;
  while (bits < 32 && (v >> bits) != 0) bits++;
  return bits;
}

// Values packed bit-tight, least significant bit first.
Bytes Pack(const std::vector<uint32_t>& values, uint32_t width) {
  Bytes out;
  out.reserve((values.size() * width + 7) / 8);
  uint64_t acc = 0;
  uint32_t held = 0;
  // Example with width 2 and values {1,2,3}: acc = 1 | 2<<2 | 3<<4 = 0x39. Only 6 bits are held,
  // so the single byte is written by the flush below.
  uint64_t mask = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
  for (uint32_t v : values) {
    acc |= (static_cast<uint64_t>(v) & mask) << held;
    held += width;
    while (held >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      held -= 8;
    }
  }
  // Flushes the last partial byte; its unused high bits are zero.
  if (held > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

// kTabNone becomes 0 and any other 0-based index becomes its 1-based number.
uint32_t RefOrZero(uint32_t index) { return index == kTabNone ? 0 : index + 1; }

// Name pool (table 0): every distinct name once; references are the byte
// offset plus one.
class NamePool {
 public:
  // A repeated name returns its first offset. Adding "A", "B", "A" returns 1, 3, 1, because each
  // name takes its length plus the NUL.
  uint32_t Ref(const std::string& name) {
    auto it = offsets_.find(name);
    if (it != offsets_.end()) return it->second + 1;
    uint32_t offset = static_cast<uint32_t>(bytes_.size());
    offsets_.emplace(name, offset);
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    bytes_.push_back(0);
    texts_++;
    return offset + 1;
  }
  // A pool of 32 bytes or less would pass for a table of values: it is
  // padded so that its bits-or-length reads as a byte length.
  Bytes Finish() {
    // An empty pool stays empty, so the layout loop gives table 0 address 0.
    if (!bytes_.empty() && bytes_.size() <= 32) bytes_.resize(33, 0);
    return bytes_;
  }
  uint32_t Texts() const { return texts_; }

 private:
  std::unordered_map<std::string, uint32_t> offsets_;
  Bytes bytes_;
  uint32_t texts_ = 0;
};

struct Table {
  std::vector<uint32_t> values;
  Bytes bytes;  // byte tables only
  uint32_t elems = 0;
  uint32_t bitsOrLen = 0;
};

// Per-city (or per-PLZ) street lists: counts, start positions plus one and
// the concatenated lists.
void StreetLists(const std::vector<std::vector<uint32_t>>& lists, Table& counts, Table& starts, Table& streets) {
  for (const auto& list : lists) {
    counts.values.push_back(static_cast<uint32_t>(list.size()));
    // Starts are 1-based positions in the concatenated table. For lists {5,7}, {}, {2} this gives
    // counts 2,0,1, starts 1,0,3 and streets 6,8,3.
    starts.values.push_back(list.empty() ? 0 : static_cast<uint32_t>(streets.values.size()) + 1);
    for (uint32_t s : list) streets.values.push_back(s + 1);
  }
}

}  // namespace

Bytes BuildTabFile(const TabFile& f) {
  const uint32_t nCities = static_cast<uint32_t>(f.cities.size());
  const uint32_t nPlzs = static_cast<uint32_t>(f.plzs.size());
  const uint32_t nEntries = static_cast<uint32_t>(f.cityPlz.size());
  const uint32_t nStreets = static_cast<uint32_t>(f.streets.size());
  const uint32_t nPois = static_cast<uint32_t>(f.pois.size());
  // Indexed by table number. A table nothing fills keeps no bytes, so it gets address 0 and zero
  // counts.
  Table t[kTables];

  NamePool pool;
  for (uint32_t c = 0; c < nCities; c++) {
    t[4].values.push_back(pool.Ref(f.cities[c]));
    t[10].values.push_back(c + 1);
  }
  for (const std::string& p : f.plzs) t[12].values.push_back(pool.Ref(p));

  for (const TabCityPlz& e : f.cityPlz) {
    // All four references are checked before any is written; a failure throws and nothing is
    // built.
    Check(e.cityDetail == kTabNone || e.cityDetail < nCities, "city/PLZ entry names an unknown city");
    Check(e.cityBrief == kTabNone || e.cityBrief < nCities, "city/PLZ entry names an unknown city");
    Check(e.plzDetail == kTabNone || e.plzDetail < nPlzs, "city/PLZ entry names an unknown PLZ");
    Check(e.plzBrief == kTabNone || e.plzBrief < nPlzs, "city/PLZ entry names an unknown PLZ");
    t[20].values.push_back(RefOrZero(e.cityDetail));
    t[21].values.push_back(RefOrZero(e.cityBrief));
    t[22].values.push_back(RefOrZero(e.plzDetail));
    t[23].values.push_back(RefOrZero(e.plzBrief));
  }

  std::vector<std::vector<uint32_t>> cityStreets(nCities);
  std::vector<std::vector<uint32_t>> plzStreets(nPlzs);
  std::vector<uint32_t> moreFlags(nPois, 0);
  Bytes& area = t[50].bytes;
  for (uint32_t s = 0; s < nStreets; s++) {
    const TabStreet& st = f.streets[s];
    Check(st.type == kTabNone || st.type < f.types.size(), "street names an unknown type");
    Check(st.cityPlz == kTabNone || st.cityPlz < nEntries, "street names an unknown city/PLZ entry");
    t[24].values.push_back(pool.Ref(st.name));
    t[25].values.push_back(RefOrZero(st.type));
    t[26].values.push_back(RefOrZero(st.cityPlz));
    // Table 27 holds the offset of each street's record within table 50, taken before the record
    // is appended.
    t[27].values.push_back(static_cast<uint32_t>(area.size()));

    // Copies, so defaults taken from the street's entry never alter the description.
    std::vector<uint32_t> cities = st.cities;
    std::vector<uint32_t> plzs = st.plzs;
    if (st.cityPlz != kTabNone) {
      const TabCityPlz& e = f.cityPlz[st.cityPlz];
      if (cities.empty() && e.cityDetail != kTabNone) cities.push_back(e.cityDetail);
      if (plzs.empty() && e.plzDetail != kTabNone) plzs.push_back(e.plzDetail);
    }
    for (uint32_t c : cities) {
      Check(c < nCities, "street lies in an unknown city");
      cityStreets[c].push_back(s);
    }
    for (uint32_t p : plzs) {
      Check(p < nPlzs, "street lies in an unknown PLZ");
      plzStreets[p].push_back(s);
    }

    for (const TabItem& item : st.record) {
      // Each item is stored as 3 bytes, least significant first; any bits above 24 are dropped.
      for (int b = 0; b < 3; b++) area.push_back(static_cast<uint8_t>(item.value >> (8 * b)));
      area.insert(area.end(), item.more.begin(), item.more.end());
      bool isPoi = item.value != 0 && item.value < kContextNone;
      // Only values naming an existing POI set a flag, at index value - 1.
      if (isPoi && !item.more.empty() && item.value <= nPois) moreFlags[item.value - 1] = 1;
    }
    area.insert(area.end(), st.tail.begin(), st.tail.end());
  }
  StreetLists(cityStreets, t[7], t[8], t[37]);
  StreetLists(plzStreets, t[15], t[16], t[38]);

  // Street codes: 1 to S - 1 one street, then the two-street entries, then
  // the three-street entries; the codes of the latter depend on how many
  // two-street entries there are, hence two passes.
  enum Kind { kNoStreet, kOne, kTwo, kThree };
  std::vector<std::pair<Kind, uint32_t>> codes(nPois, {kNoStreet, 0});
  for (uint32_t p = 0; p < nPois; p++) {
    const std::vector<uint32_t>& sv = f.pois[p].streets;
    Check(sv.size() <= 3, "a POI lies on at most three streets");
    for (uint32_t s : sv) Check(s < nStreets, "POI lies on an unknown street");
    // One-street codes are street + 1, and only up to nStreets - 1, because code nStreets is the
    // first two-street code. With 4 streets, streets 0 to 2 get codes 1 to 3, while street 3
    // becomes a two-street entry whose second street is 0.
    if (sv.size() == 1 && sv[0] + 1 < nStreets) {
      codes[p] = {kOne, sv[0] + 1};
    } else if (sv.size() == 1 || sv.size() == 2) {
      codes[p] = {kTwo, static_cast<uint32_t>(t[29].values.size())};
      t[29].values.push_back(sv[0] + 1);
      t[30].values.push_back(sv.size() == 2 ? sv[1] + 1 : 0);
    } else if (sv.size() == 3) {
      codes[p] = {kThree, static_cast<uint32_t>(t[31].values.size())};
      t[31].values.push_back(sv[0] + 1);
      t[32].values.push_back(sv[1] + 1);
      t[33].values.push_back(sv[2] + 1);
    }
  }
  const uint32_t nTwo = static_cast<uint32_t>(t[29].values.size());
  for (const auto& [kind, k] : codes) {
    uint32_t code = 0;
    if (kind == kOne) code = k;
    // Example with nStreets = 4 and nTwo = 2: the two-street entries get codes 4 and 5, and
    // three-street entry k gets 6 + k.
    if (kind == kTwo) code = nStreets + k;
    if (kind == kThree) code = nStreets + nTwo + k;
    t[39].values.push_back(code);
  }
  t[40].values = moreFlags;

  // Street types: fixed-length records holding a NUL-terminated text.
  uint32_t recLen = f.typeRecordLen;
  if (recLen == 0) {
    // Default record length is the longest type plus its NUL; with no types it stays 0.
    for (const std::string& ty : f.types) recLen = std::max<uint32_t>(recLen, static_cast<uint32_t>(ty.size()) + 1);
  }
  for (const std::string& ty : f.types) {
    Bytes rec(recLen, 0);
    // A text as long as the record or longer is cut and keeps no NUL.
    for (size_t i = 0; i < ty.size() && i < recLen; i++) rec[i] = static_cast<uint8_t>(ty[i]);
    t[34].bytes.insert(t[34].bytes.end(), rec.begin(), rec.end());
  }

  t[0].bytes = pool.Finish();
  t[0].elems = pool.Texts();
  t[0].bitsOrLen = static_cast<uint32_t>(t[0].bytes.size());
  t[34].elems = static_cast<uint32_t>(f.types.size());
  t[34].bitsOrLen = f.types.empty() ? 0 : recLen;
  t[50].elems = t[50].bitsOrLen = static_cast<uint32_t>(area.size());

  for (int n = 0; n < kTables; n++) {
    Table& tab = t[n];
    auto ov = f.overrides.find(n);
    const TabTableOverride* o = ov != f.overrides.end() ? &ov->second : nullptr;
    if (!IsByteTable(n)) {
      // The value list is replaced first, then single elements are set, growing the table with
      // zeros when needed. The width is then derived from the final values, so set changes it too
      // unless bits is given.
      if (o && o->values) tab.values = *o->values;
      if (o) {
        for (const auto& [i, v] : o->set) {
          if (i >= tab.values.size()) tab.values.resize(static_cast<size_t>(i) + 1, 0);
          tab.values[i] = v;
        }
      }
      uint32_t hi = 0;
      for (uint32_t v : tab.values) hi = std::max(hi, v);
      uint32_t width = IsWideTable(n) ? 32 : BitsFor(hi);
      if (o && o->bits) width = *o->bits;
      tab.elems = static_cast<uint32_t>(tab.values.size());
      tab.bitsOrLen = tab.values.empty() ? 0 : width;
      tab.bytes = Pack(tab.values, width);
    }
    // Byte override comes last, so it replaces the packed or byte content of any table.
    if (o && o->bytes) tab.bytes = *o->bytes;
  }

  ByteWriter w;
  // Header layout: magic at 0, versions at 4 and 6, subName from 8 padded to 136, three 16-bit
  // fields at 136, then a file-length placeholder at 148, poiDataLen at 152 and data1Addr at 156.
  // Padding to 860 reserves the index.
  w.Chars(f.magic.substr(0, 4)).PadTo(4);
  w.U16(f.version).U16(f.subVersion);
  w.Text(f.subName.substr(0, 127)).PadTo(136);
  w.U16(f.int1).U16(f.int2).U16(f.int3).PadTo(148);
  w.U32(0).U32(f.poiDataLen).U32(f.data1Addr).PadTo(860);

  uint32_t at = 256;
  for (int n = 0; n < kTables; n++) {
    Table& tab = t[n];
    // Tables go right after the index in number order; an empty table gets address 0.
    uint32_t addr = tab.bytes.empty() ? 0 : static_cast<uint32_t>(w.Size());
    w.Raw(tab.bytes);
    auto ov = f.overrides.find(n);
    const TabTableOverride* o = ov != f.overrides.end() ? &ov->second : nullptr;
    if (o && o->addr) addr = *o->addr;
    uint32_t elems = o && o->elems ? *o->elems : tab.elems;
    uint32_t bitsOrLen = o && o->bitsOrLen ? *o->bitsOrLen : tab.bitsOrLen;
    w.PutU32At(at, addr);
    w.PutU32At(at + 4, elems);
    // Wide tables have no third field, so the next descriptor starts 8 bytes on.
    if (IsWideTable(n)) {
      at += 8;
    } else {
      w.PutU32At(at + 8, bitsOrLen);
      at += 12;
    }
  }
  // File length is patched only now, once every table has been appended.
  w.PutU32At(148, f.fileLen ? *f.fileLen : static_cast<uint32_t>(w.Size()));
  return w.Data();
}

}  // namespace writer
