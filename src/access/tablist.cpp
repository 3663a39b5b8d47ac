/*
 * Holds a file's table catalogue as a counted array of VtxbTab, each with an address, element
 * count, bit width or text length, min, max and its own cache slot. Accessors return 0 or null for
 * a missing list or an index out of range. Values come out as bit fields through GetBitsAddr with
 * the tab's slot, and texts through GetLineAddr at addr plus offset.
 */
#include "access/tablist.h"

#include <cstdlib>
#include <cstring>

#include "access/reads.h"

// A count of 0 or less gives null. The tabs come zeroed, slots included.
VtxbTabList* VtxbTabListNew(int32_t count) {
  if (count <= 0) return nullptr;
  auto* list = static_cast<VtxbTabList*>(std::calloc(1, sizeof(VtxbTabList)));
  if (!list) return nullptr;
  list->tabs = static_cast<VtxbTab*>(std::calloc(static_cast<size_t>(count), sizeof(VtxbTab)));
  if (!list->tabs) {
    std::free(list);
    return nullptr;
  }
  list->count = count;
  return list;
}

void VtxbTabListFree(VtxbTabList* list) {
  if (!list) return;
  std::free(list->tabs);
  std::free(list);
}

// Only the five numbers are copied, so each copy's slot stays zeroed, a window of its own.
VtxbTabList* VtxbTabListCopy(const VtxbTabList* list) {
  if (!list || !list->tabs) return nullptr;
  VtxbTabList* copy = VtxbTabListNew(list->count);
  if (!copy) return nullptr;
  for (int32_t n = 0; n < list->count; n++) {
    const VtxbTab& from = list->tabs[n];
    VtxbTab& to = copy->tabs[n];
    to.addr = from.addr;
    to.elems = from.elems;
    to.bitsOrLen = from.bitsOrLen;
    to.min = from.min;
    to.max = from.max;
  }
  return copy;
}

static const VtxbTab* TabAt(const VtxbTabList* list, int32_t n) {
  if (!list || !list->tabs || n < 0 || n >= list->count) return nullptr;
  return &list->tabs[n];
}

// 0 stands both for a missing table and for a stored 0.
uint32_t VtxbTabAddr(const VtxbTabList* list, int32_t n) {
  const VtxbTab* t = TabAt(list, n);
  return t ? t->addr : 0;
}

uint32_t VtxbTabElems(const VtxbTabList* list, int32_t n) {
  const VtxbTab* t = TabAt(list, n);
  return t ? t->elems : 0;
}

uint32_t VtxbTabBitsOrLen(const VtxbTabList* list, int32_t n) {
  const VtxbTab* t = TabAt(list, n);
  return t ? t->bitsOrLen : 0;
}

uint32_t VtxbTabMin(const VtxbTabList* list, int32_t n) {
  const VtxbTab* t = TabAt(list, n);
  return t ? t->min : 0;
}

uint32_t VtxbTabMax(const VtxbTabList* list, int32_t n) {
  const VtxbTab* t = TabAt(list, n);
  return t ? t->max : 0;
}

int VtxbTabGetVal(int fd, VtxbTabList* list, int32_t n, uint32_t i, uint32_t* valueOut) {
  if (!valueOut || !TabAt(list, n)) return 0;
  VtxbTab* t = &list->tabs[n];
  if (i >= t->elems) return 0;
  // Element i starts at bit i * w. For example, with w 5 and i 3 it starts at bit 15, which is bit
  // 7 of the byte after addr.
  uint32_t w = t->bitsOrLen > 32 ? 32 : t->bitsOrLen;
  return GetBitsAddr(fd, &t->slot, t->addr, i * w, static_cast<int>(w), valueOut) >= 0 ? 1 : 0;
}

const char* VtxbTabGetLine(int fd, VtxbTabList* list, int32_t n, uint32_t offset) {
  const VtxbTab* t = TabAt(list, n);
  if (!t) return nullptr;
  // A bitsOrLen above 32 is taken as the length of a text area and bounds offset. A table of bit
  // fields gets no bound.
  if (t->bitsOrLen > 32 && offset >= t->bitsOrLen) return nullptr;
  const char* text = nullptr;
  GetLineAddr(fd, t->addr + offset, &text);
  return text;
}

void VtxbTabCopyLine(int fd, VtxbTabList* list, int32_t n, uint32_t offset, char* buf, int size) {
  // With size below 2, buf is left untouched.
  if (!buf || size < 2) return;
  buf[0] = 0;
  VtxbCopyText(VtxbTabGetLine(fd, list, n, offset), buf, size);
}

void VtxbCopyText(const char* text, char* buf, int size) {
  if (!buf || size < 2) return;
  buf[0] = 0;
  if (!text) return;
  // The text is cut to size - 1 characters and the rest is zero-filled. For example, with size 8,
  // "abcdefghij" becomes "abcdefg".
  size_t room = static_cast<size_t>(size - 1);
  size_t len = std::strlen(text);
  size_t copy = len < room ? len : room;
  std::memcpy(buf, text, copy);
  std::memset(buf + copy, 0, room - copy);
  buf[size - 1] = 0;
}
