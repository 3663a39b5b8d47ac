#include <cstdlib>

#include "access/alloc.h"
#include "access/open_file.h"
#include "access/reads.h"
#include "vtpb/strtree.h"
#include "vtpb/vtpb.h"

VtpbHandle* VTPB_Open(const char* path, FILE* out) {
  if (!path) return nullptr;
  auto* h = static_cast<VtpbHandle*>(std::calloc(1, sizeof(VtpbHandle)));
  if (!h) return nullptr;
  if (!OpenCachedFile(path, &h->fd, &h->cache, &h->fileSize)) {
    std::free(h);
    return nullptr;
  }
  h->out = out;
  h->fileName = DupText(path);
  VtpbReadHeader(h);
  if (!VtpbReadIndex(h)) {
    VTPB_Close(h);
    return nullptr;
  }
  return h;
}

void VTPB_Close(VtpbHandle* handle) {
  if (!handle) return;
  std::free(handle->fileName);
  std::free(handle->header.subName);
  VtxbTabListFree(handle->tabs);
  VtpbFreeFragmentMemo(handle->fragments);
  CloseCachedFile(handle->fd, handle->cache);
  std::free(handle);
}

int VtpbReadHeader(VtpbHandle* h) {
  VtpbHeader& hd = h->header;
  ReadMagic(h->fd, h->fileSize, hd.magic);
  GetU16Addr(h->fd, 4, &hd.version);
  GetU16Addr(h->fd, 6, &hd.subVersion);
  const char* text = nullptr;
  GetLineAddr(h->fd, 8, &text);
  hd.subName = DupText(text);
  GetU16Addr(h->fd, 136, &hd.int1);
  GetU16Addr(h->fd, 138, &hd.int2);
  GetU16Addr(h->fd, 140, &hd.int3);
  GetU32Addr(h->fd, 144, &hd.fileLen);
  GetU32Addr(h->fd, 148, &hd.poiDataLen);
  GetU32Addr(h->fd, 152, &hd.data1Addr);
  return 1;
}

int VtpbReadIndex(VtpbHandle* h) {
  h->tabs = VtxbTabListNew(kVtpbTableCount);
  if (!h->tabs) return 0;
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
