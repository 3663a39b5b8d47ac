// Printers of the category section: every category's entry and its four
// sub-tables in table 14, with the minima and maxima of their columns.
#include "vtpb/catdump.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "access/hex.h"
#include "access/print.h"
#include "access/reads.h"
#include "access/records.h"
#include "access/dump_out.h"
#include "vtpb/name_batch.h"
#include "vtpb/names.h"
#include "vtpb/packed_fields.h"
#include "vtpb/dump_row.h"
#include "vtpb/strtree.h"
#include "vttb/address_batch.h"
#include "vttb/lookup.h"

namespace {

// Sub-tables of types 3 and 4 from this size on get no hex rows.
constexpr uint32_t kMaxHexListing = 32768;

// Rows of sub-tables 1 and 2 read in one block.
constexpr uint32_t kRowsPerBlock = 4096;

// The reference walks keep their bits in a window of their own: the name
// decoder uses the descriptor's bit slot for "Data1", and sharing it would
// refill both windows for every POI.
CacheSlot gRefSlot;

// Reference k of a sub-table of references width bits wide at base: the
// value, 0 when it cannot be read.
uint32_t ReadRef(int fd, CacheSlot* slot, uint32_t base, uint32_t width, uint32_t k) {
  const uint64_t bit = static_cast<uint64_t>(k) * width;
  uint32_t v = 0;
  GetBitsAddr(fd, slot, base + static_cast<uint32_t>(bit / 8), static_cast<uint32_t>(bit % 8),
              static_cast<int>(width > 32 ? 33 : width), &v);
  return v;
}

// The references that a look-ahead reads, in blocks of the file: what
// ReadRef gives, for a walk that asks for rising numbers, without
// bringing the references' bytes into the blocks kept in memory (no one
// else reads them at random).
class RefBlocks {
 public:
  uint32_t Get(int fd, CacheSlot* slot, uint32_t base, uint32_t width, uint32_t k, uint32_t count) {
    if (width == 0 || width > 32) return ReadRef(fd, slot, base, width, k);
    if (base != base_ || width != width_ || k < first_) {
      base_ = base;
      width_ = width;
      first_ = got_ = 0;
      end_ = 0xFFFFFFFFu;
    }
    if (k >= end_) return ReadRef(fd, slot, base, width, k);  // beyond the file
    if (k - first_ >= got_) {
      const uint32_t want = count - k < PackedFieldReader::kBlockFields ? count - k : PackedFieldReader::kBlockFields;
      first_ = k;
      got_ = reader_.Read(fd, base, width, k, want);
      if (got_ < want) end_ = k + got_;
      if (got_ == 0) return ReadRef(fd, slot, base, width, k);
    }
    return reader_.Values()[k - first_];
  }

 private:
  PackedFieldReader reader_;
  uint32_t base_ = 0;
  uint32_t width_ = 0;
  uint32_t first_ = 0;
  uint32_t got_ = 0;
  uint32_t end_ = 0xFFFFFFFFu;  // fields from here on are not wholly in the file
};

// Where the name record of name reference ref lies in the file and how long
// it is (0: not in the reference list), found from *hint on.
void NameRecordOf(uint32_t data1, uint32_t ref, int32_t* hint, uint32_t* start, uint32_t* length) {
  const uint32_t v = ref - 1;
  const int32_t len = Data1LengthNear(&gCatTable, v, hint);
  *start = data1 + v;
  *length = len > 0 ? static_cast<uint32_t>(len) : 0;
}

// The references of sub-tables 3 (type 3) or 4 of the categories, counted
// as one listing: the sub-table of category i holds its entries first[i] to
// first[i + 1] - 1.
struct RefListing {
  std::vector<uint32_t> first;
  uint32_t count = 0;
  // The category and its reference number of listing entry g, found from
  // *cursor (the last category asked for: the listing is read in order).
  void Locate(uint32_t g, size_t* cursor, uint32_t* k) const {
    size_t i = *cursor < first.size() - 1 && g >= first[*cursor] ? *cursor : 0;
    while (i + 2 < first.size() && g >= first[i + 1]) i++;
    *cursor = i;
    *k = g - first[i];
  }
};

}  // namespace

// The address and name lookups of the whole section, ahead of it: as one
// listing each, the lookups of a category's first rows are done while the
// rows before it are printed.
struct CatLookAhead {
  RefListing refs[2];  // type 3, type 4
  CacheSlot slot;      // the window of the references read ahead
  RefBlocks blocks[2];
  size_t cursor[2] = {0, 0};
  int32_t hint = 0;
  std::unique_ptr<VttbAddressBatch> addresses;
  std::unique_ptr<VtpbNameBatch> names;
  const VtpbCatTable* catTable = nullptr;
  int fd = -1;
  uint32_t poiData = 0;  // file address of table 14
  // References first to first + n - 1 of the listing of sub-tables type
  // into out, as their rows read them.
  void ReadRefs(int type, uint32_t first, uint32_t n, uint32_t* out) {
    RefListing& listing = refs[type - 3];
    RefBlocks& reader = blocks[type - 3];
    uint32_t e = 0;
    while (e < n) {
      uint32_t k = 0;
      listing.Locate(first + e, &cursor[type - 3], &k);
      const size_t i = cursor[type - 3];
      const VtpbCatDesc& d = catTable->descs[i];
      const uint32_t base = poiData + (type == 3 ? d.Off3 : d.Off4);
      const uint32_t width = type == 3 ? d.Bits3 : d.Bits4;
      const uint32_t count = type == 3 ? d.nObj3 : d.nObj4;
      // The rest of this category's sub-table, or of what was asked for.
      const uint32_t end = std::min(n, e + (listing.first[i + 1] - (first + e)));
      for (; e < end; e++, k++) out[e] = reader.Get(fd, &slot, base, width, k, count);
    }
  }
  std::vector<uint32_t> scratch;  // references read for a chunk of keys
};

void CatLookAheadDelete::operator()(CatLookAhead* a) const { delete a; }

namespace {

const char* InfoText(const VtpbInfoTab& info, uint32_t number) {
  if (number == 0 || number > static_cast<uint32_t>(info.count > 0 ? info.count : 0)) return "";
  const char* text = info.entries[number - 1].text;
  return text ? text : "";
}

struct Columns {
  uint32_t* mins;
  uint32_t* maxs;
  void Add(int column, uint32_t v) {
    if (v < mins[column]) mins[column] = v;
    if (v > maxs[column]) maxs[column] = v;
  }
};

// Bytes of sub-tables 3 and 4, read on from the positioned descriptor; an
// unreadable byte shows as 00.
void PrintRawRows(DumpOut& text, int fd, uint32_t size) {
  std::vector<uint8_t> bytes(size, 0);  // bytes that cannot be read stay 0
  if (size) Read(fd, bytes.data(), size);
  uint32_t at = 0;
  for (; at + 16 <= size; at += 16) {
    char* line = text.Reserve(8 + 48);
    std::memcpy(line, "        ", 8);
    char* end = AppendHexBytes(line + 8, bytes.data() + at, 16);
    end[-1] = '\n';  // a full row ends without the blank
    text.Commit(end);
  }
  if (at < size) {
    text.Put("        ", 8);
    text.HexBytes(bytes.data() + at, size - at);
    text.Put("\n", 1);
  }
}

using AddressTexts = VttbAddressBatch::Texts;
enum { kStreet, kType, kPlz, kCity, kPlzDetail, kCityDetail };

bool Same(const AddressTexts& a, int s, int x, int y) {
  return a.length[s][x] == a.length[s][y] && std::memcmp(a.text[s][x], a.text[s][y], a.length[s][x]) == 0;
}

bool HasDetail(const AddressTexts& a, int s) { return !Same(a, s, kPlz, kPlzDetail) || !Same(a, s, kCity, kCityDetail); }

void PrintAddress(DumpOut& text, const AddressTexts& a) {
  for (int s = 0; s < 3; s++) {
    if (!a.valid[s]) continue;
    const char* const* t = a.text[s];
    const uint32_t* n = a.length[s];
    const char* dash = n[kType] ? "-" : "";
    PrintfLine line(text);
    line.Add(t[kStreet], n[kStreet]).Add(dash).Add(t[kType], n[kType]).Add(", ", 2).Add(t[kPlz], n[kPlz]).AddChar(' ');
    if (!line.Add(t[kCity], n[kCity]).Done()) {
      text.Printf("%s%s%s, %s %s", t[kStreet], dash, t[kType], t[kPlz], t[kCity]);
    }
    if (HasDetail(a, s)) {
      PrintfLine detail(text);
      detail.Add(" [", 2).Add(t[kPlzDetail], n[kPlzDetail]).AddChar(' ').Add(t[kCityDetail], n[kCityDetail]).AddChar(']');
      if (!detail.Done()) text.Printf(" [%s %s]", t[kPlzDetail], t[kCityDetail]);
    }
    text.Put("   ", 3);
  }
}

// The indent of a reference row.
void PrintIndent(DumpOut& text) {
  ExactRow row(text);
  if (!row.Put("        ", 8).Done()) text.Put("        ", 8);
}

// The row of a coordinate sub-table whose words are known.
void PrintWords(DumpOut& text, const char* indent, const uint16_t* words, int count) {
  ExactRow row(text);
  row.Put(indent);
  for (int c = 0; c < count; c++) {
    if (c) row.Put(" ", 1);
    row.Hex(words[c], 4);
  }
  if (row.Put("\n", 1).Done()) return;
  text.Put(indent);
  for (int c = 0; c < count; c++) {
    if (c) text.Put(" ", 1);
    text.Hex(words[c], 4);
  }
  text.Put("\n", 1);
}

// The rest of an address reference's row, after the street lookup.
void PrintAddressRow(DumpOut& text, uint32_t v, const AddressTexts& a) {
  ExactRow row(text);
  row.Hex(v, 6).Put(" --> ", 5);
  for (int s = 0; s < 3; s++) {
    if (!a.valid[s]) continue;
    const char* const* t = a.text[s];
    const uint32_t* n = a.length[s];
    row.Printf().Add(t[kStreet], n[kStreet]).Add("-", n[kType] ? 1 : 0).Add(t[kType], n[kType]);
    row.Add(", ", 2).Add(t[kPlz], n[kPlz]).AddChar(' ').Add(t[kCity], n[kCity]);
    if (HasDetail(a, s)) {
      row.Printf().Add(" [", 2).Add(t[kPlzDetail], n[kPlzDetail]).AddChar(' ').Add(t[kCityDetail], n[kCityDetail]);
      row.AddChar(']');
    }
    row.Put("   ", 3);
  }
  if (row.Put("\n", 1).Done()) return;
  text.Hex(v, 6);
  text.Put(" --> ");
  PrintAddress(text, a);
  text.Put("\n", 1);
}

// The rest of a name reference's row: the record's length and its four
// texts, or the mark of an offset that is not in the reference list.
void PrintNameRow(DumpOut& text, VtpbNameBatch& names, uint32_t entry, uint32_t data1, uint32_t v, int32_t len,
                  VtxbPoi* poi) {
  if (len <= 0) {
    ExactRow row(text);
    if (row.Hex(v, 6).Put("  -()->  ", 9).Put("\n", 1).Done()) return;
    text.Hex(v, 6);
    text.Put("  -()->  ");
    text.Put("\n", 1);
    return;
  }
  ExactRow head(text);
  head.Hex(v, 6).Printf().Add("  -(0x", 6).AddHex(static_cast<uint32_t>(len), 2).AddChar('=');
  if (!head.AddDec(len, 2).Add(")->  ", 5).Done()) {
    text.Hex(v, 6);
    PrintfLine line(text);
    line.Add("  -(0x", 6).AddHex(static_cast<uint32_t>(len), 2).AddChar('=').AddDec(len, 2).Add(")->  ", 5);
    if (!line.Done()) text.Printf("  -(0x%02x=%02d)->  ", static_cast<unsigned>(len), len);
  }
  VtpbNameBatch::Texts f;
  names.GetTexts(entry, data1 + v, static_cast<uint32_t>(len), poi, &f);
  enum { kName, kPhone, kStreetName, kHouse };
  ExactRow texts(text);
  texts.Printf().Add(f.text[kName], f.length[kName]).Add(" - ", 3).Add(f.text[kHouse], f.length[kHouse]);
  texts.Add(" - ", 3).Add(f.text[kPhone], f.length[kPhone]).Add(" - ", 3);
  if (texts.Add(f.text[kStreetName], f.length[kStreetName]).Put("\n", 1).Done()) return;
  PrintfLine line(text);
  line.Add(f.text[kName], f.length[kName]).Add(" - ", 3).Add(f.text[kHouse], f.length[kHouse]).Add(" - ", 3);
  line.Add(f.text[kPhone], f.length[kPhone]).Add(" - ", 3);
  if (!line.Add(f.text[kStreetName], f.length[kStreetName]).Done()) {
    text.Printf("%s - %s - %s - %s", f.text[kName], f.text[kHouse], f.text[kPhone], f.text[kStreetName]);
  }
  text.Put("\n", 1);
}

// Prints sub-table type of category desc; the rows of sub-tables 3 and 4
// take their lookups from addresses and names, where they are entries
// first and on.
void PrintSubTable(VtpbHandle* handle, int type, const VtpbCatDesc* desc, uint32_t from, uint32_t to, uint32_t* mins,
                   uint32_t* maxs, int* columns, VttbAddressBatch* addresses, VtpbNameBatch* names, uint32_t first) {
  const char* formats[kCatDataColumns];
  for (int c = 0; c < kCatDataColumns; c++) {
    mins[c] = 0xffffffffu;
    maxs[c] = 0;
    formats[c] = "0x%x ";
  }
  *columns = 0;
  if (!handle || !desc) return;
  Columns col{mins, maxs};
  const int fd = handle->fd;
  const uint32_t t = VtxbTabAddr(handle->tabs, kVtpbPoiData);
  const uint32_t size = to - from;
  uint32_t elems = 0;
  uint32_t bits = 0;
  switch (type) {
    case 1: elems = size / 6; break;
    case 2: elems = size / 4; break;
    case 3: elems = size / 2; bits = desc->Bits3; break;
    case 4: elems = size / 2; bits = desc->Bits4; break;
    default: break;
  }
  DumpOut text(handle->out);
  text.Printf("    Table %d: %08x: [%06x..%06x] (%06x=%d), 0x%04x=%d Elems, Bits: 0x%02x=%d\n", type, t + from, from,
              to, size, static_cast<int>(size), elems, static_cast<int>(elems), bits, static_cast<int>(bits));
  text.Printf("    --- xxx %s\n", Dashes(72));
  SeekTo(fd, t + from);

  // Row loops compare in 64 bits so that a sub-table ending near the top of
  // the 32-bit range still ends.
  auto fits = [&](uint32_t width) { return static_cast<uint64_t>(from) + width <= to; };
  auto u16 = [&](uint32_t at) {
    uint16_t v = 0;
    GetU16Addr(fd, t + at, &v);
    return v;
  };
  // The rows of sub-tables 1 and 2 come from blocks of the file while it has
  // every byte of them; from the first row it has not, they are read value
  // by value as always, whose warnings tell what is missing.
  std::vector<uint8_t> block;
  size_t blockAt = 0;
  size_t blockEnd = 0;
  bool blocks = static_cast<uint64_t>(t) + to <= (uint64_t{1} << 32);
  auto nextRow = [&](uint32_t width) -> const uint8_t* {
    if (blockEnd - blockAt < width && blocks) {
      const uint32_t rows = std::min((to - from) / width, kRowsPerBlock);
      if (block.size() < static_cast<size_t>(rows) * width) block.resize(static_cast<size_t>(rows) * width);
      blockAt = 0;
      blockEnd = ReadAddrFully(fd, t + from, block.data(), rows * width);
      if (blockEnd < static_cast<size_t>(rows) * width) blocks = false;
    }
    if (blockEnd - blockAt < width) return nullptr;
    const uint8_t* row = block.data() + blockAt;
    blockAt += width;
    return row;
  };
  auto word = [](const uint8_t* b, int i) { return static_cast<uint16_t>(b[2 * i] | b[2 * i + 1] << 8); };
  const bool split = (desc->FlgA & 0x8000) != 0;
  if (type == 1 && split) {
    *columns = 4;
    formats[0] = "%02x ";
    formats[1] = "%02x ";
    formats[2] = "%06x ";
    formats[3] = "%04x ";
    uint32_t row = 0;
    while (fits(6)) {
      row++;
      uint16_t word0, first, count;
      if (const uint8_t* b = nextRow(6)) {
        word0 = word(b, 0), first = word(b, 1), count = word(b, 2);
      } else {
        word0 = u16(from), first = u16(from + 2), count = u16(from + 4);
      }
      from += 6;
      bool level2 = row > desc->t1p1;
      const uint16_t words[3] = {word0, first, count};
      PrintWords(text, level2 ? "            " : "        ", words, 3);
      col.Add(level2 ? 1 : 0, word0);
      col.Add(2, first);
      col.Add(3, count);
    }
  } else if (type == 1 || type == 2) {
    const int words = type == 1 ? 3 : 2;
    *columns = words;
    for (int c = 0; c < words; c++) formats[c] = "%04x ";
    while (fits(2 * words)) {
      if (const uint8_t* b = nextRow(2 * static_cast<uint32_t>(words))) {
        uint16_t v[3];
        for (int c = 0; c < words; c++) {
          v[c] = word(b, c);
          col.Add(c, v[c]);
        }
        PrintWords(text, "        ", v, words);
      } else {
        // Read between the pieces, as their warnings are placed among them.
        text.Put("        ", 8);
        for (int c = 0; c < words; c++) {
          uint16_t v = u16(from + 2 * c);
          if (c) text.Put(" ", 1);
          text.Hex(v, 4);
          col.Add(c, v);
        }
        text.Put("\n", 1);
      }
      from += 2 * words;
    }
  } else if (type == 3 || type == 4) {
    const uint32_t n = type == 3 ? desc->nObj3 : desc->nObj4;
    const uint32_t width = type == 3 ? desc->Bits3 : desc->Bits4;
    *columns = 1;
    formats[0] = "%06x ";
    if (size < kMaxHexListing) {
      PrintRawRows(text, fd, size);
    } else {
      text.Printf("    Array to short for %u bytes\n", size);
    }
    text.Printf("        %s\n", Dashes(47));
    const uint32_t base = t + from;
    gRefSlot.valid = 0;  // it may hold another file's bytes
    const uint32_t data1 = VtxbTabAddr(handle->tabs, kVtpbData1);
    VtxbPoi poi;
    VtxbZeroPoi(&poi);
    int32_t hint = 0;
    auto reference = [&](uint32_t k) { return ReadRef(fd, &gRefSlot, base, width, k); };
    uint32_t entry = first;
    // The rest of the row of reference v, read after the row's indent.
    auto row = [&](uint32_t v) {
      if (type == 3) {
        AddressTexts address;
        addresses->GetTexts(entry, v, &poi, &address);
        PrintAddressRow(text, v, address);
      } else {
        v = v - 1;
        PrintNameRow(text, *names, entry, data1, v, Data1LengthNear(&gCatTable, v, &hint), &poi);
      }
      entry++;
      col.Add(0, v);
    };
    // In blocks while the file has them, then field by field as always, so
    // that the fields beyond its end give their warnings in their rows.
    uint32_t k = 0;
    PackedFieldReader reader;
    while (k < n) {
      const uint32_t want = std::min(n - k, PackedFieldReader::kBlockFields);
      const uint32_t got = reader.Read(fd, base, width, k, want);
      for (uint32_t i = 0; i < got; i++) {
        PrintIndent(text);
        row(reader.Values()[i]);
      }
      k += got;
      if (got < want) break;
    }
    for (; k < n; k++) {
      text.Put("        ", 8);
      row(reference(k));
    }
    from = to;
  }
  if (from < to) {
    text.Put("        ", 8);
    for (; from < to; from++) {
      uint8_t b = 0;
      GetU8Addr(fd, t + from, &b);
      text.HexBytes(&b, 1);
    }
    text.Put("\n", 1);
  }
  text.Put("        ", 8);
  for (int c = 0; c < *columns; c++) text.Put("-----", 5);
  text.Put("\n", 1);
  text.Put("   MIN: ");
  for (int c = 0; c < *columns; c++) text.Printf(formats[c], mins[c]);
  text.Put("\n", 1);
  text.Put("   MAX: ");
  for (int c = 0; c < *columns; c++) text.Printf(formats[c], maxs[c]);
  text.Put("\n", 1);
  text.Put("\n", 1);
}

// The name lookups of a look-ahead: once the reference list and the name
// tree are read.
void AddNames(CatLookAhead* a, VtpbHandle* handle) {
  const uint32_t data1 = VtxbTabAddr(handle->tabs, kVtpbData1);
  a->names.reset(new VtpbNameBatch(handle, &gStrIdxTab, a->refs[1].count,
                                   VtpbNameBatch::RecordsOf([a, data1](uint32_t first, uint32_t n, uint64_t* records) {
                                     a->scratch.resize(n);
                                     a->ReadRefs(4, first, n, a->scratch.data());
                                     for (uint32_t e = 0; e < n; e++) {
                                       uint32_t start = 0;
                                       uint32_t length = 0;
                                       NameRecordOf(data1, a->scratch[e], &a->hint, &start, &length);
                                       records[e] = VtpbNameBatch::Record(start, length);
                                     }
                                   })));
}

}  // namespace

CatLookAheadPtr BeginCatLookAhead(VtpbHandle* handle, const VtpbCatTable* catTable, VttbHandle* tab) {
  if (!handle || !catTable) return nullptr;
  CatLookAheadPtr ahead(new CatLookAhead());
  for (int type = 3; type <= 4; type++) {
    RefListing& refs = ahead->refs[type - 3];
    uint64_t total = 0;
    for (int32_t i = 0; i < catTable->count; i++) {
      refs.first.push_back(static_cast<uint32_t>(total));
      total += type == 3 ? catTable->descs[i].nObj3 : catTable->descs[i].nObj4;
      if (total > 0xFFFFFFFFu) return nullptr;  // looked up in turn
    }
    refs.first.push_back(static_cast<uint32_t>(total));
    refs.count = static_cast<uint32_t>(total);
  }
  CatLookAhead* a = ahead.get();
  a->catTable = catTable;
  a->fd = handle->fd;
  a->poiData = VtxbTabAddr(handle->tabs, kVtpbPoiData);
  a->addresses.reset(new VttbAddressBatch(
      tab, a->refs[0].count, VttbAddressBatch::PoiNrsOf([a](uint32_t first, uint32_t n, uint64_t* poiNrs) {
        a->scratch.resize(n);
        a->ReadRefs(3, first, n, a->scratch.data());
        for (uint32_t e = 0; e < n; e++) poiNrs[e] = a->scratch[e];
      })));
  a->addresses->Prime();
  return ahead;
}

void PrintCatData(VtpbHandle* handle, VttbHandle* tab, int type, const VtpbCatDesc* desc, uint32_t from, uint32_t to,
                  uint32_t* mins, uint32_t* maxs, int* columns) {
  // The references of this sub-table alone, looked up ahead: the
  // addresses in street order, the names decoded ahead.
  uint32_t n = 0;
  uint32_t width = 0;
  if (desc && (type == 3 || type == 4)) {
    n = type == 3 ? desc->nObj3 : desc->nObj4;
    width = type == 3 ? desc->Bits3 : desc->Bits4;
  }
  const int fd = handle ? handle->fd : -1;
  const uint32_t base = handle ? VtxbTabAddr(handle->tabs, kVtpbPoiData) + from : 0;
  const uint32_t data1 = handle ? VtxbTabAddr(handle->tabs, kVtpbData1) : 0;
  CacheSlot* slot = &gRefSlot;
  int32_t hint = 0;
  RefBlocks blocks;
  VttbAddressBatch addresses(type == 3 ? tab : nullptr, n,
                             [&](uint32_t k) { return blocks.Get(fd, slot, base, width, k, n); });
  VtpbNameBatch names(type == 4 ? handle : nullptr, &gStrIdxTab, n, [&](uint32_t k, uint32_t* start, uint32_t* length) {
    NameRecordOf(data1, blocks.Get(fd, slot, base, width, k, n), &hint, start, length);
  });
  PrintSubTable(handle, type, desc, from, to, mins, maxs, columns, &addresses, &names, 0);
}

void PrintCatTable(VtpbHandle* handle, const VtpbCatTable* catTable, VttbHandle* tab, CatLookAhead* begun) {
  if (!handle || !catTable) return;
  CatLookAheadPtr own;
  CatLookAhead* ahead = begun;
  if (!ahead) {
    own = BeginCatLookAhead(handle, catTable, tab);
    ahead = own.get();
  }
  if (ahead && !ahead->names) AddNames(ahead, handle);
  FILE* out = handle->out;
  uint32_t globalMins[kCatGlobalColumns];
  uint32_t globalMaxs[kCatGlobalColumns];
  for (int c = 0; c < kCatGlobalColumns; c++) {
    globalMins[c] = 0xffffffffu;
    globalMaxs[c] = 0;
  }
  int globalColumns = 0;
  std::fprintf(out, "\n%s\n", Dashes(77));
  std::fprintf(out, "xxx: Categories: %06x, Total POIs: %x=%d\n", catTable->addr, catTable->totalPois,
               static_cast<int>(catTable->totalPois));
  std::fprintf(out, "%s\n\n", Dashes(77));
  uint32_t mins[kCatDataColumns];
  uint32_t maxs[kCatDataColumns];
  int columns = 0;
  for (int32_t i = 0; i < catTable->count; i++) {
    const VtpbCatDesc& d = catTable->descs[i];
    const char* cat = InfoText(gCatInfo, d.CIdx);
    const char* comp = InfoText(gCompInfo, d.Idx1);
    const char* rest = InfoText(gRestInfo, d.Idx2);
    const char* sub = comp[0] ? comp : rest;
    std::fprintf(out, "-- xxx %s\n", Dashes(91));
    std::fprintf(out, "%s / %s\n", cat, sub);
    std::fprintf(stderr, "Processing: %s / %s\n", cat, sub);
    std::fprintf(out,
                 "CIdx Idx1 Idx2 FlgA t1p1 t1p2 nObj1  nObj2  Off1   Off2   Off3   nObj3  Bits3  Off4   nObj4  "
                 "Bits4\n");
    std::fprintf(out, "%04x %04x %04x %04x %04x %04x ", d.CIdx, d.Idx1, d.Idx2, d.FlgA, d.t1p1, d.t1p2);
    std::fprintf(out, "%06x %06x %06x %06x %06x %06x %06x %06x %06x %06x \n", d.nObj1, d.nObj2, d.Off1, d.Off2,
                 d.Off3, d.nObj3, d.Bits3, d.Off4, d.nObj4, d.Bits4);
    std::fprintf(out, "%s\n\n", Dashes(98));
    // Sub-tables 3 and 4 as PrintCatData prints them, their lookups from
    // the look-ahead of the whole section (or of each sub-table alone).
    auto print = [&](int type, uint32_t from, uint32_t to) {
      if (!ahead || type < 3) {
        PrintCatData(handle, tab, type, &d, from, to, mins, maxs, &columns);
        return;
      }
      PrintSubTable(handle, type, &d, from, to, mins, maxs, &columns, ahead->addresses.get(), ahead->names.get(),
                    ahead->refs[type - 3].first[static_cast<size_t>(i)]);
    };
    if (d.Off1 != d.Off2) {
      print(1, d.Off1, d.Off2);
      print(2, d.Off2, d.Off3);
    } else {
      print(1, d.Off1, d.Off3);
      for (int c = 0; c < columns; c++) {
        if (mins[c] < globalMins[c]) globalMins[c] = mins[c];
        if (maxs[c] > globalMaxs[c]) globalMaxs[c] = maxs[c];
      }
      globalColumns = columns;
    }
    print(3, d.Off3, d.Off4);
    uint32_t end = i + 1 < catTable->count ? catTable->descs[i + 1].Off1 : handle->header.poiDataLen;
    print(4, d.Off4, end);
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "\n-- xxx -- minmax %s\n", Dashes(91));
  std::fprintf(out, "MINS: ");
  for (int c = 0; c < globalColumns; c++) std::fprintf(out, "%06x ", globalMins[c]);
  std::fprintf(out, "\nMAXS: ");
  for (int c = 0; c < globalColumns; c++) std::fprintf(out, "%06x ", globalMaxs[c]);
  std::fprintf(out, "\n\n");
}
