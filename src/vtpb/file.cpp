/*
 * Opens a POI file as a heap handle, reads its header and its table index, and closes it again.
 * VTPB_Open gets the descriptor, cache and size from OpenCachedFile, then reads the header and the
 * index. A failed index read closes the half-built handle. Look-ahead handles take the parent's
 * reference coordinates. VTPB_Close closes them recursively before releasing the handle's own
 * buffers and file.
 */
#include <cstdlib>

#include "access/alloc.h"
#include "access/open_file.h"
#include "access/reads.h"
#include "access/second_handle.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

VtpbHandle* VTPB_Open(const char* path, FILE* out) {
  if (!path) return nullptr;
  auto* h = static_cast<VtpbHandle*>(std::calloc(1, sizeof(VtpbHandle)));
  if (!h) return nullptr;
  if (!OpenCachedFile(path, &h->fd, &h->cache, &h->fileSize)) {
    // Only the handle itself exists at this point, so a plain free is enough here instead of
    // VTPB_Close.
    std::free(h);
    return nullptr;
  }
  h->out = out;
  h->fileName = DupText(path);
  // The result is not checked: VtpbReadHeader always returns 1.
  VtpbReadHeader(h);
  if (!VtpbReadIndex(h)) {
    VTPB_Close(h);
    return nullptr;
  }
  return h;
}

VtpbHandle* VtpbLookAheadHandle(VtpbHandle* handle, int i) {
  return LookAheadHandleOf(
      handle, i,
      [handle](VtpbHandle* h) {
        // A look-ahead handle copies the parent's origin and reference latitude, so positions it
        // converts match the parent's.
        h->lon0 = handle->lon0;
        h->lat0 = handle->lat0;
        h->double6 = handle->double6;
        h->refLat = handle->refLat;
      },
      VTPB_Close);
}

void VTPB_Close(VtpbHandle* handle) {
  if (!handle) return;
  for (VtpbHandle*& copy : handle->lookAhead) {
    VTPB_Close(copy);
    copy = nullptr;
  }
  std::free(handle->fileName);
  std::free(handle->header.subName);
  VtxbTabListFree(handle->tabs);
  VtpbFreeFragmentMemo(handle->fragments);
  CloseCachedFile(handle->fd, handle->cache);
  std::free(handle);
}

int VtpbReadHeader(VtpbHandle* h) {
  VtxbReadHeader(h->fd, h->fileSize, 144, &h->header);
  return 1;
}

int VtpbReadIndex(VtpbHandle* h) {
  h->tabs = VtxbTabListNew(kVtpbTableCount);
  if (!h->tabs) return 0;
  // The index starts at byte 256 with 12-byte entries (address, element count, bits or length).
  // Entry 14 therefore lies at 256 + 12 * 14 = 424, and the entry after it at 428.
  uint32_t at = 256;
  for (int n = 0; n < kVtpbTableCount; n++) {
    VtxbTab& t = h->tabs->tabs[n];
    GetU32Addr(h->fd, at, &t.addr);
    if (n == kVtpbPoiData) {
      // Entry 14 is 4 bytes long: the address alone.
      t.elems = 0;
      t.bitsOrLen = 0;
      at += 4;
    } else {
      GetU32Addr(h->fd, at + 4, &t.elems);
      GetU32Addr(h->fd, at + 8, &t.bitsOrLen);
      at += 12;
    }
  }
  return 1;
}
