/*
 * Reads the languages table as a heap list of 3-character codes, each copied as a NUL-terminated
 * string, and frees such a list.
 */
#include <cstdlib>

#include "access/alloc.h"
#include "access/reads.h"
#include "vtpb/names.h"

VtpbLanguageList* VTPB_GetLanguages(VtpbHandle* handle) {
  if (!handle) return nullptr;
  auto* list = static_cast<VtpbLanguageList*>(std::calloc(1, sizeof(VtpbLanguageList)));
  if (!list) return nullptr;
  uint32_t n = VtxbTabElems(handle->tabs, kVtpbLanguages);
  // Codes are 3 bytes each; none (or more than the file holds) counts as failure.
  list->codes = AllocEntries<char*>(n, VtpbEntryLimit(handle, 3));
  if (!list->codes) {
    std::free(list);
    return nullptr;
  }
  list->count = static_cast<int32_t>(n);
  uint64_t addr = VtxbTabAddr(handle->tabs, kVtpbLanguages);
  for (uint32_t i = 0; i < n; i++) {
    uint64_t at = addr + 3 * static_cast<uint64_t>(i);
    // The fourth byte stays 0 and ends the 3-byte code for DupText.
    char code[4] = {0, 0, 0, 0};
    // A code whose offset passes 32 bits, or whose read comes up short, gets no copy.
    if (at <= 0xFFFFFFFFu && GetBytesAddr(handle->fd, static_cast<uint32_t>(at), code, 3) == 3) {
      list->codes[i] = DupText(code);
    }
  }
  return list;
}

void VTPB_FreeLanguages(VtpbLanguageList* list) {
  if (!list) return;
  // Every slot up to count is freed, including those that received no copy.
  for (int32_t i = 0; i < list->count; i++) std::free(list->codes[i]);
  std::free(list->codes);
  std::free(list);
}
