/*
 * Opens a VTMP map and reads its fixed-layout header. It also provides the bounded readers that
 * the other VTMP code uses for every field. VTMP_Open builds the path, allocates a zeroed handle,
 * opens the file through the cache and reads the header at once, so the header fields are set
 * before the handle is returned. The readers return 0 for any value that does not lie wholly
 * inside fileSize. VTMP_Close releases fileName, subName and pages, then closes the cached file.
 */
#include <cstdlib>
#include <cstring>

#include "access/alloc.h"
#include "access/open_file.h"
#include "access/reads.h"
#include "vtmp/vtmp.h"

namespace {

// The name with ".map" added where the rule asks for it; false when there
// is no name or the result does not fit the buffer (a cut name would open
// some other file).
bool MapFileName(const char* name, char (&buf)[kVtmpNameSize]) {
  if (!name || !*name) return false;
  size_t len = std::strlen(name);
  bool append = !ContainsExtension(name, "map");
  size_t total = len + (append ? 4 : 0);
  // The buffer must also hold the NUL. A 251-character name without ".map" gives a total of 255
  // and fits, while 252 characters give 256 and are refused.
  if (total >= sizeof buf) return false;
  std::memcpy(buf, name, len);
  if (append) std::memcpy(buf + len, ".map", 4);
  buf[total] = 0;
  return true;
}

bool InsideFile(const VtmpHandle* h, uint32_t addr, uint32_t width) {
  // The sum is taken in 64 bits so that an address near the top cannot wrap. With a fileSize of
  // 0x100, a 2-byte value at 0xFE ends at 0x100 and is inside, while a 4-byte value there ends at
  // 0x102 and reads as 0.
  return static_cast<uint64_t>(addr) + width <= h->fileSize;
}

}  // namespace

// Holds one file offset per fixed icon; VtmpReadScales reads each icon's rows and cols at its
// address.
const uint32_t kVtmpFixedIconAddr[kVtmpFixedIconCount] = {
    0x5500, 0x58C8, 0x5C30, 0x5F98, 0x6300, 0x6668, 0x69D0, 0x6D38,
    0x7160, 0x74C8, 0x7830, 0x7B98, 0x7F00, 0x8328, 0x8690,
};

// The read is made even for a value past the end, so that the cache reports
// it as for every other read beyond a file.
uint16_t VtmpU16Addr(const VtmpHandle* h, uint32_t addr) {
  uint16_t v = 0;
  GetU16Addr(h->fd, addr, &v);
  // Whatever the read left in v is discarded when the value is not wholly inside the file.
  return InsideFile(h, addr, 2) ? v : 0;
}

uint32_t VtmpU32Addr(const VtmpHandle* h, uint32_t addr) {
  uint32_t v = 0;
  GetU32Addr(h->fd, addr, &v);
  return InsideFile(h, addr, 4) ? v : 0;
}

double VtmpF8Addr(const VtmpHandle* h, uint32_t addr) {
  double v = 0;
  GetF8Addr(h->fd, addr, &v);
  return InsideFile(h, addr, 8) ? v : 0;
}

VtmpHandle* VTMP_Open(const char* name, FILE* out) {
  char path[kVtmpNameSize];
  if (!MapFileName(name, path)) return nullptr;
  // calloc leaves pages, subName and both icon tables zeroed, so VTMP_Close can free fields that
  // were never set.
  auto* h = static_cast<VtmpHandle*>(std::calloc(1, sizeof(VtmpHandle)));
  if (!h) return nullptr;
  // Only the handle exists at this point, so it is the only thing to release.
  if (!OpenCachedFile(path, &h->fd, &h->cache, &h->fileSize)) {
    std::free(h);
    return nullptr;
  }
  h->out = out;
  h->fileName = DupText(path);
  // The header is read as part of opening, so callers such as VTMP_GetOrigin can rely on it
  // straight away.
  VtmpReadHeader(h);
  return h;
}

void VTMP_Close(VtmpHandle* handle) {
  if (!handle) return;
  std::free(handle->fileName);
  std::free(handle->header.subName);
  std::free(handle->pages);
  CloseCachedFile(handle->fd, handle->cache);
  std::free(handle);
}

int VTMP_GetOrigin(const VtmpHandle* handle, double* lon0, double* lat0, double* double6, double* refLat) {
  if (!handle) return 0;
  if (lon0) *lon0 = handle->header.double2;
  if (lat0) *lat0 = handle->header.double3;
  if (double6) *double6 = handle->header.double6;
  if (refLat) *refLat = handle->header.double12;
  return 1;
}

int VtmpReadHeader(VtmpHandle* h) {
  VtmpHeader& hd = h->header;
  ReadMagic(h->fd, h->fileSize, hd.magic);
  hd.version = VtmpU16Addr(h, 0x004);
  hd.subVersion = VtmpU16Addr(h, 0x006);
  const char* text = nullptr;
  GetLineAddr(h->fd, 0x008, &text);
  hd.subName = DupText(text);
  double* d2to12[] = {&hd.double2, &hd.double3, &hd.double4, &hd.double5, &hd.double6, &hd.double7,
                      &hd.double8, &hd.double9, &hd.double10, &hd.double11, &hd.double12};
  // The eleven doubles are packed 8 bytes apart: double2 is at 0x088 and double12 at 0x0D8, ending
  // at 0x0E0 where long1 begins.
  for (uint32_t i = 0; i < 11; i++) *d2to12[i] = VtmpF8Addr(h, 0x088 + 8 * i);
  hd.long1 = VtmpU32Addr(h, 0x0E0);
  hd.long2 = VtmpU32Addr(h, 0x0E4);
  hd.long3 = VtmpU32Addr(h, 0x0E8);
  hd.long4 = VtmpU32Addr(h, 0x0EC);
  hd.scalesElems = VtmpU32Addr(h, 0x0F0);
  // Only 16 bits are read here, so the page count is never above 65535.
  hd.pagesElems = VtmpU16Addr(h, 0x0F4);
  hd.fileLen = VtmpU32Addr(h, 0x0F8);
  hd.long6 = VtmpU32Addr(h, 0x0FC);
  hd.long7 = VtmpU32Addr(h, 0x100);
  hd.long8 = VtmpU32Addr(h, 0x104);
  hd.scalesAddr = VtmpU32Addr(h, 0x108);
  hd.pagesAddr = VtmpU32Addr(h, 0x10C);
  double* d13to16[] = {&hd.double13, &hd.double14, &hd.double15, &hd.double16};
  // double13 to double16 cover 0x110 to 0x12F, so the last one ends exactly at kVtmpHeaderSize
  // (0x130).
  for (uint32_t i = 0; i < 4; i++) *d13to16[i] = VtmpF8Addr(h, 0x110 + 8 * i);
  return 1;
}
