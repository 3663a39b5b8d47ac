#include "vttb/street.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/reads.h"

namespace {

struct XaEntry {
  uint8_t b0;
  uint8_t b1;
  uint8_t len;
};

// The lengths of the more-data blocks the format knows, keyed by the
// block's first two bytes (row b0, column b1), 172 entries.
constexpr XaEntry kXaEntries[] = {
    {0x01, 0x11, 4}, {0x01, 0x12, 5}, {0x01, 0x21, 5}, {0x01, 0x22, 6},
    {0x02, 0x01, 3}, {0x02, 0x02, 4},
    {0x03, 0x10, 3}, {0x03, 0x20, 3}, {0x03, 0x29, 3}, {0x03, 0x40, 4}, {0x03, 0x50, 4}, {0x03, 0x70, 5},
    {0x03, 0x80, 5},
    {0x04, 0x11, 4}, {0x04, 0x12, 4}, {0x04, 0x21, 4}, {0x04, 0x22, 4}, {0x04, 0x14, 5}, {0x04, 0x15, 5},
    {0x04, 0x24, 5}, {0x04, 0x25, 5}, {0x04, 0x41, 5}, {0x04, 0x42, 5}, {0x04, 0x51, 5}, {0x04, 0x52, 5},
    {0x04, 0x44, 6}, {0x04, 0x45, 6}, {0x04, 0x54, 6}, {0x04, 0x55, 6}, {0x04, 0x47, 7}, {0x04, 0x57, 7},
    {0x04, 0x58, 7}, {0x04, 0x74, 7}, {0x04, 0x75, 7}, {0x04, 0x85, 7}, {0x04, 0x77, 8}, {0x04, 0x78, 8},
    {0x04, 0x87, 8}, {0x04, 0x88, 8},
    {0x05, 0x10, 3}, {0x05, 0x20, 4},
    {0x06, 0x01, 3}, {0x06, 0x02, 3}, {0x06, 0x04, 4}, {0x06, 0x05, 4}, {0x06, 0x07, 5}, {0x06, 0x08, 5},
    {0x07, 0x11, 4}, {0x07, 0x12, 4}, {0x07, 0x14, 5}, {0x07, 0x15, 5}, {0x07, 0x21, 5}, {0x07, 0x24, 6},
    {0x07, 0x25, 6}, {0x07, 0x27, 7}, {0x07, 0x28, 7},
    {0x08, 0x11, 4}, {0x08, 0x12, 4}, {0x08, 0x13, 4}, {0x08, 0x14, 5}, {0x08, 0x15, 5}, {0x08, 0x21, 5},
    {0x08, 0x24, 6}, {0x08, 0x25, 6}, {0x08, 0x27, 7},
    {0x09, 0x01, 3}, {0x09, 0x02, 3}, {0x09, 0x03, 3}, {0x09, 0x04, 4}, {0x09, 0x05, 4}, {0x09, 0x07, 5},
    {0x09, 0x08, 5},
    {0x0a, 0x11, 4}, {0x0a, 0x21, 4}, {0x0a, 0x41, 5}, {0x0a, 0x51, 5}, {0x0a, 0x42, 6}, {0x0a, 0x52, 6},
    {0x0a, 0x72, 7}, {0x0a, 0x82, 7},
    {0x0b, 0x10, 3}, {0x0b, 0x20, 3}, {0x0b, 0x30, 3}, {0x0b, 0x40, 4}, {0x0b, 0x50, 4}, {0x0b, 0x70, 5},
    {0x0b, 0x80, 5},
    {0x0c, 0x11, 4}, {0x0c, 0x12, 4}, {0x0c, 0x13, 4}, {0x0c, 0x21, 4}, {0x0c, 0x22, 4}, {0x0c, 0x23, 4},
    {0x0c, 0x31, 4}, {0x0c, 0x32, 4}, {0x0c, 0x33, 4}, {0x0c, 0x14, 5}, {0x0c, 0x15, 5}, {0x0c, 0x24, 5},
    {0x0c, 0x25, 5}, {0x0c, 0x34, 5}, {0x0c, 0x35, 5}, {0x0c, 0x41, 5}, {0x0c, 0x42, 5}, {0x0c, 0x43, 5},
    {0x0c, 0x51, 5}, {0x0c, 0x52, 5}, {0x0c, 0x53, 5}, {0x0c, 0x44, 6}, {0x0c, 0x45, 6}, {0x0c, 0x54, 6},
    {0x0c, 0x55, 6}, {0x0c, 0x48, 7}, {0x0c, 0x75, 7}, {0x0c, 0x84, 7}, {0x0c, 0x85, 7}, {0x0c, 0x77, 8},
    {0x0c, 0x78, 8}, {0x0c, 0x87, 8},
    {0x0d, 0x11, 4}, {0x0d, 0x12, 4}, {0x0d, 0x21, 4}, {0x0d, 0x22, 4}, {0x0d, 0x31, 4}, {0x0d, 0x32, 4},
    {0x0d, 0x14, 5}, {0x0d, 0x15, 5}, {0x0d, 0x24, 5}, {0x0d, 0x25, 5}, {0x0d, 0x34, 5}, {0x0d, 0x35, 5},
    {0x0d, 0x41, 5}, {0x0d, 0x42, 5}, {0x0d, 0x51, 5}, {0x0d, 0x52, 5}, {0x0d, 0x44, 6}, {0x0d, 0x45, 6},
    {0x0d, 0x54, 6}, {0x0d, 0x55, 6}, {0x0d, 0x64, 6}, {0x0d, 0x85, 7}, {0x0d, 0x88, 8},
    {0x0e, 0x11, 4}, {0x0e, 0x21, 4}, {0x0e, 0x31, 4}, {0x0e, 0x41, 5}, {0x0e, 0x51, 5}, {0x0e, 0x42, 6},
    {0x0e, 0x52, 6},
    {0x0f, 0x11, 4}, {0x0f, 0x12, 4}, {0x0f, 0x13, 4}, {0x0f, 0x21, 4}, {0x0f, 0x22, 4}, {0x0f, 0x23, 4},
    {0x0f, 0x14, 5}, {0x0f, 0x15, 5}, {0x0f, 0x24, 5}, {0x0f, 0x25, 5}, {0x0f, 0x41, 5}, {0x0f, 0x42, 5},
    {0x0f, 0x43, 5}, {0x0f, 0x51, 5}, {0x0f, 0x52, 5}, {0x0f, 0x53, 5}, {0x0f, 0x44, 6}, {0x0f, 0x45, 6},
    {0x0f, 0x54, 6}, {0x0f, 0x55, 6}, {0x0f, 0x56, 6}, {0x0f, 0x58, 7}, {0x0f, 0x77, 8}
};

struct XaTable {
  int8_t len[16][256];
  XaTable() {
    std::memset(len, -1, sizeof len);
    for (const XaEntry& e : kXaEntries) len[e.b0][e.b1] = static_cast<int8_t>(e.len);
  }
};

}  // namespace

int VttbXaLength(uint32_t b0, uint32_t b1) {
  static const XaTable xa;  // built on first use, shared by all handles
  if (b0 >= 16 || b1 >= 256) return -1;
  return xa.len[b0][b1];
}

int VttbPoiStreetCode(VttbHandle* h, uint32_t poiNr, uint32_t* code) {
  if (poiNr == 0) return 0;
  return VtxbTabGetVal(h->fd, h->tabs, kVttbPoiStreetCode, poiNr - 1, code);
}

int VttbCodeStreetCount(VttbHandle* h, uint32_t code, uint32_t* k) {
  // Codes 1 to S - 1 name one street, the next P codes the entries of the
  // two-street tables, the next T those of the three-street tables. Code S
  // is the first two-street entry, so street S - 1 has no one-street code.
  return VttbCodeStreetCountOf(VtxbTabElems(h->tabs, kVttbStreetRecord), VtxbTabElems(h->tabs, kVttbTwoStreet1),
                               VtxbTabElems(h->tabs, kVttbThreeStreet1), code, k);
}

int VttbCodeStreetCountOf(uint64_t s, uint64_t p, uint64_t t, uint32_t code, uint32_t* k) {
  uint64_t c = code;
  if (c == 0) return 0;
  if (c < s) {
    *k = code - 1;
    return 1;
  }
  if (c < s + p) {
    *k = static_cast<uint32_t>(c - s);
    return 2;
  }
  if (c < s + p + t) {
    *k = static_cast<uint32_t>(c - s - p);
    return 3;
  }
  return 0;
}

int VttbCodeStreet(VttbHandle* h, int count, uint32_t k, int j, uint32_t* streetIdx) {
  if (j < 0 || j >= count) return 0;
  if (count == 1) {
    *streetIdx = k;
    return 1;
  }
  int table = (count == 2 ? kVttbTwoStreet1 : kVttbThreeStreet1) + j;
  uint32_t v;
  if (!VtxbTabGetVal(h->fd, h->tabs, table, k, &v) || v == 0) return 0;
  *streetIdx = v - 1;
  return 1;
}

int VttbVerifyPOI(VttbHandle* h, uint32_t poiNr, uint32_t streetIdx) {
  uint32_t code;
  if (!VttbPoiStreetCode(h, poiNr, &code)) return 0;
  uint32_t k = 0;
  int count = VttbCodeStreetCount(h, code, &k);
  for (int j = 0; j < count; j++) {
    uint32_t s;
    if (VttbCodeStreet(h, count, k, j, &s) && s == streetIdx) return 1;
  }
  return 0;
}

namespace {

// Where the record of street s lies (its file address and length) and the
// city/PLZ entry in force at its start; false when it cannot be found.
bool FindStreetRecord(VttbHandle* h, uint32_t s, uint32_t* recAddr, uint32_t* recLen, uint32_t* ctxAtStart) {
  VtxbTabList* tabs = h->tabs;
  if (VtxbTabElems(tabs, kVttbStreetName) == 0 || VtxbTabElems(tabs, kVttbStreetCityPlz) == 0 ||
      VtxbTabElems(tabs, kVttbStreetRecord) == 0) {
    return false;
  }
  uint32_t start;
  uint32_t ctx;
  if (!VtxbTabGetVal(h->fd, tabs, kVttbStreetRecord, s, &start)) return false;
  if (!VtxbTabGetVal(h->fd, tabs, kVttbStreetCityPlz, s, &ctx)) return false;
  if (ctx != 0) ctx--;
  uint32_t base = VtxbTabAddr(tabs, kVttbStreetArea);
  if (base == 0 || VtxbTabBitsOrLen(tabs, kVttbStreetArea) == 0) return false;
  uint32_t end;
  if (static_cast<uint64_t>(s) + 1 < VtxbTabElems(tabs, kVttbStreetRecord)) {
    if (!VtxbTabGetVal(h->fd, tabs, kVttbStreetRecord, s + 1, &end)) return false;
  } else {
    // The last record ends with the area, whose byte length the number of
    // elements of table 50 gives.
    end = VtxbTabElems(tabs, kVttbStreetArea);
    if (end == 0) return false;
  }
  if (end <= start) return false;
  uint32_t len = end - start;
  if (len < 3) return false;
  *recAddr = base + start;
  *recLen = len;
  *ctxAtStart = ctx;
  return true;
}

// Decodes the items of street s's record (found by FindStreetRecord) in
// turn, handing each POI item to item(value, city/PLZ entry, more-data
// block, its length), until item returns false or an item cannot be read.
template <class Item>
void WalkStreetRecord(VttbHandle* h, uint32_t s, uint32_t recAddr, uint32_t len, uint32_t ctx, Item item) {
  uint32_t pos = 0;
  while (static_cast<uint64_t>(pos) + 3 <= len) {
    uint32_t u;
    if (!GetU24Addr(h->fd, recAddr + pos, &u)) break;
    pos += 3;
    if (u >= kVttbContextNone) {
      if (u != kVttbContextNone) ctx = u - kVttbContextFirst;
      continue;
    }
    uint8_t block[kVttbMoreDataSize];
    std::memset(block, 0, sizeof block);
    int32_t moreLen = 0;
    uint32_t flag;
    if (u != 0 && VtxbTabGetVal(h->fd, h->tabs, kVttbPoiMoreData, u - 1, &flag) && flag != 0) {
      VttbReadMoreData(h, recAddr, &pos, len, block, kVttbMoreDataSize, &moreLen);
      if (moreLen < 0) VttbReadMoreDataEstimated(h, s, recAddr, &pos, len, block, kVttbMoreDataSize, &moreLen);
    }
    if (!item(u, ctx, block, moreLen)) break;
  }
}

}  // namespace

VttbStreet* VttbStreetData(VttbHandle* h, uint32_t s, uint32_t poiNr) {
  uint32_t recAddr;
  uint32_t len;
  uint32_t ctx;
  if (!FindStreetRecord(h, s, &recAddr, &len, &ctx)) return nullptr;

  // Room for every item the record can hold, but only for the bytes of it
  // that lie inside the file: decoding ends at the first unreadable item.
  uint64_t avail = h->fileSize > recAddr ? h->fileSize - recAddr : 0;
  uint64_t readable = avail < len ? avail : len;
  uint64_t capacity = poiNr == kVttbAllPois ? readable / 3 + 1 : 1;
  auto* street = static_cast<VttbStreet*>(std::calloc(1, sizeof(VttbStreet)));
  if (!street) return nullptr;
  street->pois = AllocEntries<VttbStreetPoi>(capacity, h->fileSize / 3 + 1);
  if (!street->pois) {
    std::free(street);
    return nullptr;
  }
  street->streetIdx = s;
  street->capacity = static_cast<uint32_t>(capacity);
  street->count = 0;
  WalkStreetRecord(h, s, recAddr, len, ctx, [&](uint32_t u, uint32_t itemCtx, const uint8_t* block, int32_t moreLen) {
    if (street->count < street->capacity && (poiNr == kVttbAllPois || poiNr == u)) {
      VttbStreetPoi& item = street->pois[street->count++];
      item.poiNr = u;
      item.cityPlz = itemCtx;
      std::memcpy(item.moreData, block, kVttbMoreDataSize);
      item.moreLen = moreLen;
    }
    return poiNr != u && street->count < street->capacity;
  });
  return street;
}

int VttbStreetPoiEntry(VttbHandle* h, uint32_t s, uint32_t poiNr, uint32_t* cityPlz) {
  uint32_t recAddr;
  uint32_t len;
  uint32_t ctx;
  if (!FindStreetRecord(h, s, &recAddr, &len, &ctx)) return 0;
  int found = 0;
  WalkStreetRecord(h, s, recAddr, len, ctx, [&](uint32_t u, uint32_t itemCtx, const uint8_t*, int32_t) {
    if (u != poiNr) return true;
    found = 1;
    *cityPlz = itemCtx;
    return false;
  });
  return found;
}

void VttbStreetFree(VttbStreet* street) {
  if (!street) return;
  std::free(street->pois);
  street->pois = nullptr;
  street->count = street->capacity = 0;
  std::free(street);
}

void VttbReadMoreData(VttbHandle* h, uint32_t recAddr, uint32_t* pos, uint32_t recLen, uint8_t* buf, int bufLen,
                      int32_t* len) {
  *len = -1;
  if (static_cast<uint64_t>(*pos) + 2 > recLen) return;
  uint8_t b[2];
  if (GetBytesAddr(h->fd, recAddr + *pos, b, 2) != 2) return;
  int n = VttbXaLength(b[0], b[1]);
  if (n < 0) {
    if (CountComplaint()) {
      std::fprintf(stderr, "Not in xa[]: addr=%06x, bOff=%x, %02x %02x --> %d\n", static_cast<unsigned>(recAddr),
                   static_cast<unsigned>(*pos), static_cast<unsigned>(b[0]), static_cast<unsigned>(b[1]), -1);
    }
    return;
  }
  *len = n;
  int copy = n < bufLen ? n : bufLen;
  if (buf && copy > 0 && GetBytesAddr(h->fd, recAddr + *pos, buf, static_cast<uint32_t>(copy)) != copy) {
    std::memset(buf, 0, static_cast<size_t>(copy));
  }
  *pos += static_cast<uint32_t>(n);
}

void VttbReadMoreDataEstimated(VttbHandle* h, uint32_t s, uint32_t recAddr, uint32_t* pos, uint32_t recLen,
                               uint8_t* buf, int bufLen, int32_t* len) {
  uint32_t p0 = *pos;
  uint32_t cur = p0;
  int32_t taken = 0;
  uint32_t streets = VtxbTabElems(h->tabs, kVttbStreetName);
  if (!buf) bufLen = 0;
  // The block never grows beyond the buffer: at bufLen bytes the search ends.
  while (cur < recLen && taken < bufLen) {
    if (static_cast<uint64_t>(cur) + 3 > recLen) {
      // The last one or two bytes of the record belong to the block.
      int32_t r = static_cast<int32_t>(recLen - cur);
      if (r > bufLen - taken) r = bufLen - taken;
      if (r > 0 && GetBytesAddr(h->fd, recAddr + cur, buf + taken, static_cast<uint32_t>(r)) == r) {
        taken += r;
        cur += static_cast<uint32_t>(r);
      }
      break;
    }
    uint32_t u;
    if (!GetU24Addr(h->fd, recAddr + cur, &u)) break;
    if (cur - p0 > 2) {
      // A context marker followed by a POI of this street, or a POI of this
      // street itself, is taken as the next item. A value that looks like a
      // marker is never also tried as a POI number.
      if (u >= kVttbContextNone && u - kVttbContextNone < streets && static_cast<uint64_t>(cur) + 6 <= recLen) {
        uint32_t v;
        GetU24Addr(h->fd, recAddr + cur + 3, &v);
        if (VttbVerifyPOI(h, v, s)) break;
      } else if (VttbVerifyPOI(h, u, s)) {
        int32_t least = taken >= 2 && buf[0] == 0x04 && buf[1] == 0x11 ? 4 : 3;
        if (taken >= least) break;
      }
    }
    uint8_t byte;
    if (!GetU8Addr(h->fd, recAddr + cur, &byte)) break;
    buf[taken++] = byte;
    cur++;
  }
  *len = taken;
  *pos = cur;
}
