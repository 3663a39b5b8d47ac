#include <cstdlib>
#include <cstring>
#include <string>

#include "access/alloc.h"
#include "access/open_file.h"
#include "vttb/lookup.h"
#include "access/reads.h"
#include "access/second_handle.h"
#include "vttb/vttb.h"

// Discovery hands over names such as "WCE_A.TAB": the extension test ignores
// letter case, or the upper-case file would get ".tab" appended and vanish.
VttbHandle* VTTB_Open(const char* name, FILE* out) {
  // No name (no sibling was found) opens nothing, not a stray ".tab".
  if (!name || !*name) return nullptr;
  // The path is held on the heap in full: a cut path would name another file.
  std::string path(name);
  if (!ContainsExtension(name, "tab")) path += ".tab";
  auto* h = static_cast<VttbHandle*>(std::calloc(1, sizeof(VttbHandle)));
  if (!h) return nullptr;
  if (!OpenCachedFile(path.c_str(), &h->fd, &h->cache, &h->fileSize)) {
    std::free(h);
    return nullptr;
  }
  h->out = out;
  h->fileName = DupText(path.c_str());
  if (!h->fileName) {
    VTTB_Close(h);
    return nullptr;
  }
  VttbReadHeader(h);
  if (!VttbReadIndex(h)) {
    VTTB_Close(h);
    return nullptr;
  }
  return h;
}

VttbHandle* VttbLookAheadHandle(VttbHandle* handle, int i) {
  return LookAheadHandleOf(handle, i, [](VttbHandle*) {}, VTTB_Close);
}

void VTTB_Close(VttbHandle* handle) {
  if (!handle) return;
  for (VttbHandle*& copy : handle->lookAhead) {
    VTTB_Close(copy);  // before the blocks they read are dropped
    copy = nullptr;
  }
  std::free(handle->fileName);
  std::free(handle->header.subName);
  VttbFreeNameMemo(handle->names);
  VtxbTabListFree(handle->tabs);
  CloseCachedFile(handle->fd, handle->cache);
  std::free(handle);
}

int VttbReadHeader(VttbHandle* h) {
  VtxbReadHeader(h->fd, h->fileSize, 148, &h->header);
  return 1;
}

int VttbReadIndex(VttbHandle* h) {
  h->tabs = VtxbTabListNew(kVttbTableCount);
  if (!h->tabs) return 0;
  uint32_t at = kVttbHeaderSize;
  for (int n = 0; n < kVttbTableCount; n++) {
    VtxbTab& t = h->tabs->tabs[n];
    GetU32Addr(h->fd, at, &t.addr);
    GetU32Addr(h->fd, at + 4, &t.elems);
    if (n == kVttbCityValues32 || n == kVttbPlzValues32) {
      // Descriptors 11 and 19 are 8 bytes long: their values are 32 bits wide.
      t.bitsOrLen = t.elems != 0 ? 32 : 0;
      at += 8;
    } else {
      GetU32Addr(h->fd, at + 8, &t.bitsOrLen);
      at += 12;
    }
  }
  return 1;
}

uint32_t VttbWalkLimit(const VttbHandle* h, int n) {
  uint32_t elems = VtxbTabElems(h->tabs, n);
  uint32_t w = VtxbTabBitsOrLen(h->tabs, n);
  if (w == 0) return 0;
  if (w > 32) w = 32;
  uint64_t fits = h->fileSize * 8 / w + 1;
  return fits < elems ? static_cast<uint32_t>(fits) : elems;
}

int VttbCalcTabMinMax(VttbHandle* h) {
  for (int n = 1; n <= 49; n++) {
    VtxbTab& t = h->tabs->tabs[n];
    uint32_t lo = 0xFFFFFFFFu;
    uint32_t hi = 0;
    if (t.elems != 0 && t.bitsOrLen != 0) {
      uint32_t limit = VttbWalkLimit(h, n);
      for (uint32_t i = 0; i < limit; i++) {
        uint32_t v;
        if (!VtxbTabGetVal(h->fd, h->tabs, n, i, &v)) break;
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      }
    }
    if (lo == 0xFFFFFFFFu && hi == 0) lo = 0;
    t.min = lo;
    t.max = hi;
  }
  return 1;
}
