/*
 * Reads entries of the category table, each 52 bytes at a position computed from its number,
 * either whole into a VtpbCatDesc or only the fields needed for names and POI count. Every read
 * goes through U16At or U32At on a 64-bit address from EntryAddr, so an address beyond 32 bits
 * yields 0 instead of wrapping. An entry whose CIdx is 0 is not in use: it leaves the output
 * zeroed or is skipped in lists. The name texts come from VtpbCatNames and are released by the
 * matching Free functions.
 */
#include "vtpb/category.h"

#include <cstdlib>

#include "access/alloc.h"
#include "access/reads.h"
#include "vtpb/names.h"

namespace {

// Reads at file offsets computed in 64 bits: an offset past the 32-bit
// range reads as 0 instead of wrapping to the start of the file.
uint16_t U16At(const VtpbHandle* h, uint64_t at) {
  uint16_t v = 0;
  if (at <= 0xFFFFFFFFu) GetU16Addr(h->fd, static_cast<uint32_t>(at), &v);
  return v;
}

uint32_t U32At(const VtpbHandle* h, uint64_t at) {
  uint32_t v = 0;
  if (at <= 0xFFFFFFFFu) GetU32Addr(h->fd, static_cast<uint32_t>(at), &v);
  return v;
}

// For example, number 100000000 gives 52 × 100000000 = 5200000000 past the table address, beyond
// 32 bits, so every field of that entry reads as 0.
uint64_t EntryAddr(const VtpbHandle* h, uint32_t number) {
  return VtxbTabAddr(h->tabs, kVtpbCategoryTable) + static_cast<uint64_t>(kVtpbCatEntrySize) * number;
}

}  // namespace

void VtpbCatNames(VtpbHandle* handle, uint16_t cIdx, uint16_t idx1, uint16_t idx2, const char* lang, char** name,
                  char** subName) {
  *name = VtpbInfoName(handle, cIdx - 1, kVtpbCatNameTab, kVtpbCatNameIdx, lang);
  // A company name takes precedence: idx2 is looked at only when idx1 is 0.
  if (idx1 != 0) {
    *subName = VtpbInfoName(handle, idx1 - 1, kVtpbCompNameTab, kVtpbCompNameIdx, lang);
  } else if (idx2 != 0) {
    *subName = VtpbInfoName(handle, idx2 - 1, kVtpbRestNameTab, kVtpbRestNameIdx, lang);
  } else {
    *subName = nullptr;
  }
}

void VTPB_GetCategory(VtpbHandle* handle, VtpbCategory* out, const char* lang, int32_t number) {
  if (!handle || !out) return;
  *out = VtpbCategory{0, 0, nullptr, nullptr};
  // Checked before any read, so a negative or too-large number returns with out zeroed.
  if (number < 0 || static_cast<uint32_t>(number) >= VtxbTabElems(handle->tabs, kVtpbCategoryTable)) return;
  uint64_t at = EntryAddr(handle, static_cast<uint32_t>(number));
  uint16_t cIdx = U16At(handle, at);
  uint16_t idx1 = U16At(handle, at + 2);
  uint16_t idx2 = U16At(handle, at + 4);
  uint32_t nObj1 = U32At(handle, at + 12);
  // The fields are read first, but an unused entry returns here with out still zeroed.
  if (cIdx == 0) return;
  out->index = number;
  out->poiCount = static_cast<int32_t>(nObj1);
  VtpbCatNames(handle, cIdx, idx1, idx2, lang, &out->name, &out->subName);
}

void VTPB_FreeCategory(VtpbCategory* out) {
  if (!out) return;
  std::free(out->name);
  std::free(out->subName);
  *out = VtpbCategory{0, 0, nullptr, nullptr};
}

VtpbCategoryList* VTPB_GetCategories(VtpbHandle* handle, const char* lang) {
  if (!handle) return nullptr;
  // calloc zeroes the list, so count starts at 0 before entries are added.
  auto* list = static_cast<VtpbCategoryList*>(std::calloc(1, sizeof(VtpbCategoryList)));
  if (!list) return nullptr;
  uint32_t n = VtxbTabElems(handle->tabs, kVtpbCategoryTable);
  list->cats = AllocEntries<VtpbCategory>(n, VtpbEntryLimit(handle, kVtpbCatEntrySize));
  if (!list->cats) {
    std::free(list);
    return nullptr;
  }
  for (uint32_t j = 0; j < n; j++) {
    uint64_t at = EntryAddr(handle, j);
    uint16_t cIdx = U16At(handle, at);
    uint16_t idx1 = U16At(handle, at + 2);
    uint16_t idx2 = U16At(handle, at + 4);
    if (cIdx == 0) continue;
    // count rises only for entries in use, so it can end below n.
    VtpbCategory& c = list->cats[list->count++];
    c.index = static_cast<int32_t>(j);
    VtpbCatNames(handle, cIdx, idx1, idx2, lang, &c.name, &c.subName);
  }
  return list;
}

void VTPB_FreeCategories(VtpbCategoryList* list) {
  if (!list) return;
  // Only the first count slots were filled, so only they are freed.
  for (int32_t i = 0; i < list->count; i++) {
    std::free(list->cats[i].name);
    std::free(list->cats[i].subName);
  }
  std::free(list->cats);
  std::free(list);
}

int VtpbGetCatDesc(VtpbHandle* handle, int32_t number, VtpbCatDesc* desc) {
  if (!handle || !desc) return 0;
  if (number < 0 || static_cast<uint32_t>(number) >= VtxbTabElems(handle->tabs, kVtpbCategoryTable)) return 0;
  uint64_t at = EntryAddr(handle, static_cast<uint32_t>(number));
  VtpbCatDesc& d = *desc;
  // Zeroing first leaves Len1 to Len4 at 0, since the entry does not store them.
  d = VtpbCatDesc{};
  d.CIdx = U16At(handle, at);
  d.Idx1 = U16At(handle, at + 2);
  d.Idx2 = U16At(handle, at + 4);
  d.FlgA = U16At(handle, at + 6);
  d.t1p1 = U16At(handle, at + 8);
  d.t1p2 = U16At(handle, at + 10);
  d.nObj1 = U32At(handle, at + 12);
  d.nObj2 = U32At(handle, at + 16);
  d.Off1 = U32At(handle, at + 20);
  d.Off2 = U32At(handle, at + 24);
  d.Off3 = U32At(handle, at + 28);
  d.nObj3 = U32At(handle, at + 32);
  d.Bits3 = U32At(handle, at + 36);
  d.Off4 = U32At(handle, at + 40);
  d.nObj4 = U32At(handle, at + 44);
  // Bits4 at byte 48 ends at byte 52, the entry size.
  d.Bits4 = U32At(handle, at + 48);
  return 1;
}
