#include "vttb/lookup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "access/reads.h"
#include "vttb/street.h"

// The four names of a city/PLZ entry, once found: a national POI listing
// asks for the same few thousand entries a hundred thousand times, and each
// answer costs two table values and a text at random places. Only answers
// found without a read warning are kept, so every warning is still printed
// as often as without the memo.
struct VttbNameMemo {
  static constexpr uint32_t kUnknown = 0, kUntouched = 1, kNoText = 2, kText = 3;
  // Bounds on what is kept, whatever the file's counts say.
  static constexpr uint32_t kMaxEntries = 1u << 20;
  static constexpr size_t kMaxPool = size_t{16} << 20;
  // Per reference table (city brief, city detail, PLZ brief, PLZ detail) and
  // entry: one of the codes above, or kText plus the text's place in pool.
  std::vector<uint32_t> answer[4];
  std::string pool;
};

void VttbFreeNameMemo(VttbNameMemo* memo) { delete memo; }

namespace {

// Name of the item that reference table refTab names at index, through the
// name table nameTab (city or PLZ) into the pool: refTab at index -> item
// plus one -> nameTab -> pool offset plus one. Gives the answer's code as
// the memo keeps it, and the text in *text.
uint32_t FindItemName(VttbHandle* h, int refTab, int nameTab, uint32_t index, const char** text) {
  uint32_t a;
  uint32_t b;
  if (!VtxbTabGetVal(h->fd, h->tabs, refTab, index, &a) || a == 0) return VttbNameMemo::kUntouched;
  if (!VtxbTabGetVal(h->fd, h->tabs, nameTab, a - 1, &b) || b == 0) return VttbNameMemo::kUntouched;
  *text = VtxbTabGetLine(h->fd, h->tabs, kVttbNamePool, b - 1);
  return *text ? VttbNameMemo::kText : VttbNameMemo::kNoText;
}

// Copies that name into out (at most outSize - 2 characters, NUL-padded);
// a broken chain leaves out as it was. kind: refTab's place in the memo.
void CopyItemName(VttbHandle* h, int kind, int refTab, int nameTab, uint32_t index, char* out, int outSize) {
  if (!out || outSize < 1) return;
  if (!h->names) h->names = new VttbNameMemo();
  std::vector<uint32_t>& answers = h->names->answer[kind];
  if (answers.empty()) {
    const uint32_t entries = VttbWalkLimit(h, refTab);
    answers.assign(entries < VttbNameMemo::kMaxEntries ? entries : VttbNameMemo::kMaxEntries, VttbNameMemo::kUnknown);
  }
  uint32_t code = index < answers.size() ? answers[index] : VttbNameMemo::kUnknown;
  const char* text = nullptr;
  if (code >= VttbNameMemo::kText) {
    text = h->names->pool.c_str() + (code - VttbNameMemo::kText);
  } else if (code == VttbNameMemo::kUnknown) {
    const uint64_t complaints = gReadComplaints;
    code = FindItemName(h, refTab, nameTab, index, &text);
    std::string& pool = h->names->pool;
    if (index < answers.size() && complaints == gReadComplaints) {
      if (code != VttbNameMemo::kText) {
        answers[index] = code;
      } else if (pool.size() < VttbNameMemo::kMaxPool) {
        answers[index] = VttbNameMemo::kText + static_cast<uint32_t>(pool.size());
        pool.append(text).push_back(0);
      }
    }
  }
  if (code != VttbNameMemo::kUntouched) VtxbCopyText(text, out, outSize - 1);
}

}  // namespace

void VttbGetPoi(VttbHandle* h, uint32_t poiNr, VtxbPoi* poi) {
  if (!poi) return;
  for (int slot = 0; slot < 3; slot++) {
    poi->addrValid[slot] = 0;
    poi->addrStreet[slot][0] = poi->addrStrTyp[slot][0] = 0;
    poi->addrPlz[slot][0] = poi->addrPlzDetail[slot][0] = 0;
    poi->addrCity[slot][0] = poi->addrCityDetail[slot][0] = 0;
  }
  if (!h) return;
  uint32_t code;
  if (!VttbPoiStreetCode(h, poiNr, &code)) {
    if (CountComplaint()) std::fprintf(stderr, "Invalid: poiNr = 0x%x\n", static_cast<unsigned>(poiNr));
    return;
  }
  uint32_t k = 0;
  int count = VttbCodeStreetCount(h, code, &k);
  for (int slot = 0; slot < count; slot++) {
    uint32_t s;
    if (!VttbCodeStreet(h, count, k, slot, &s)) continue;
    poi->addrValid[slot] = 1;
    VttbGetStreetName(h, s, poi->addrStreet[slot], kTextField);
    VttbGetStreetType(h, s, poi->addrStrTyp[slot], kTextField);
    VttbGetStreetCity(h, s, poiNr, poi->addrCity[slot], kTextField, poi->addrPlz[slot], kTextField,
                      poi->addrCityDetail[slot], kTextField, poi->addrPlzDetail[slot], kTextField);
  }
}

void VttbGetStreetName(VttbHandle* h, uint32_t streetIdx, char* out, int outSize) {
  if (!out || outSize <= 1) return;
  uint32_t v;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbStreetName, streetIdx, &v) || v == 0) return;
  VtxbTabCopyLine(h->fd, h->tabs, kVttbNamePool, v - 1, out, outSize - 1);
}

void VttbGetStreetType(VttbHandle* h, uint32_t streetIdx, char* out, int outSize) {
  if (!out || outSize <= 1) return;
  uint32_t v;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbStreetType, streetIdx, &v) || v == 0) return;
  VttbTypeText(h, v, out, outSize - 1);
}

int VttbTypeText(VttbHandle* h, uint32_t typeRef, char* out, int outSize) {
  if (!out || outSize < 2) return 0;
  out[0] = 0;
  // Table 34 holds fixed-length records; its bits-or-length is the record
  // length, not the length of a text area. The record is read directly so
  // that every record can be reached, not only those that start within the
  // first bits-or-length bytes, and its text never runs into the next one.
  uint32_t recLen = VtxbTabBitsOrLen(h->tabs, kVttbTypeText);
  if (typeRef == 0 || typeRef - 1 >= VtxbTabElems(h->tabs, kVttbTypeText) || recLen == 0) return 0;
  uint64_t at = VtxbTabAddr(h->tabs, kVttbTypeText) + static_cast<uint64_t>(typeRef - 1) * recLen;
  if (at >= 0xFFFFFFFFull) return 0;
  const char* text = nullptr;
  GetLineAddr(h->fd, static_cast<uint32_t>(at), &text);
  int n = 0;
  while (n < outSize - 1 && static_cast<uint32_t>(n) < recLen && text[n]) {
    out[n] = text[n];
    n++;
  }
  // NUL-padded like a copied line.
  for (int i = n; i < outSize; i++) out[i] = 0;
  return 1;
}

void VttbGetStreetCity(VttbHandle* h, uint32_t streetIdx, uint32_t poiNr, char* cityBrief, int cityBriefSize,
                       char* plzBrief, int plzBriefSize, char* cityDetail, int cityDetailSize, char* plzDetail,
                       int plzDetailSize) {
  uint32_t entry = 0;
  if (!VttbStreetPoiEntry(h, streetIdx, poiNr, &entry)) return;
  CopyItemName(h, 0, kVttbCityBrief, kVttbCityName, entry, cityBrief, cityBriefSize);
  CopyItemName(h, 1, kVttbCityDetail, kVttbCityName, entry, cityDetail, cityDetailSize);
  CopyItemName(h, 2, kVttbPlzBrief, kVttbPlzName, entry, plzBrief, plzBriefSize);
  CopyItemName(h, 3, kVttbPlzDetail, kVttbPlzName, entry, plzDetail, plzDetailSize);
}

int VttbPlzIdxToCityIdx(VttbHandle* h, uint32_t plzIdx, uint32_t* cityIdx) {
  uint32_t first;
  uint32_t street;
  uint32_t entry;
  uint32_t city;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbPlzStreetStart, plzIdx, &first) || first == 0) return 0;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbPlzStreets, first - 1, &street) || street == 0) return 0;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbStreetCityPlz, street - 1, &entry) || entry == 0) return 0;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbCityDetail, entry - 1, &city) || city == 0) return 0;
  *cityIdx = city - 1;
  return 1;
}

void VttbPlzIdxToCityName(VttbHandle* h, uint32_t plzIdx, char* out, int outSize) {
  if (!out || outSize < 1) return;
  out[0] = 0;
  uint32_t ci;
  if (!VttbPlzIdxToCityIdx(h, plzIdx, &ci)) return;
  uint32_t v;
  if (!VtxbTabGetVal(h->fd, h->tabs, kVttbCityName, ci, &v) || v == 0) return;
  VtxbTabCopyLine(h->fd, h->tabs, kVttbNamePool, v - 1, out, outSize);
}
