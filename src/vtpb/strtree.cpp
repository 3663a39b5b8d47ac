#include "vtpb/strtree.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/alloc.h"
#include "access/reads.h"
#include "access/tablist.h"

VtpbStrIdxTab gStrIdxTab = {0, nullptr, 0};
int gStrIdxTabRead = 0;

namespace {

constexpr uint32_t kNodeBytes = 6;
constexpr uint8_t kFieldSeparator = 0x01;
constexpr uint8_t kRecordStart = 0x02;
constexpr int kFieldCount = 4;

// The decoded text of the current record: at most 511 characters, the rest
// of a longer text is cut.
char gDecodeText[512];

void StoreField(char* field, const char* from, size_t len) {
  if (len > kTextField - 1) len = kTextField - 1;
  std::memcpy(field, from, len);
  field[len] = 0;
}

}  // namespace

int ReadStrIdxTab(VtpbHandle* handle, VtpbStrIdxTab* tree) {
  if (!tree) return 0;
  tree->addr = 0;
  tree->nodes = nullptr;
  tree->count = 0;
  if (!handle) return 0;
  uint32_t addr = VtxbTabAddr(handle->tabs, kVtpbStringIndexTable);
  uint32_t count = VtxbTabElems(handle->tabs, kVtpbStringIndexTable);
  tree->addr = addr;
  auto* nodes = AllocEntries<VtpbStrIdxNode>(count, handle->fileSize / kNodeBytes);
  if (!nodes) return 0;
  for (uint32_t n = 0; n < count; n++) {
    uint32_t at = addr + kNodeBytes * n;  // wraps like every 32-bit file offset
    GetU16Addr(handle->fd, at, &nodes[n].sAddr);
    GetU16Addr(handle->fd, at + 2, &nodes[n].idx0);
    GetU16Addr(handle->fd, at + 4, &nodes[n].idx1);
  }
  tree->nodes = nodes;
  tree->count = count;
  SetParent(tree, 0, 0xffff, 0, "");
  return 1;
}

int SetParent(VtpbStrIdxTab* tree, uint32_t node, uint16_t parent, uint32_t depth, const char* code) {
  if (!tree || !tree->nodes || node >= tree->count) return 1;
  // The file is only expected to form a tree: a walk with its own stack that
  // enters every node once and no deeper than kStrIdxMaxDepth stays bounded
  // on cycles, shared children and endless chains alike. A node is marked
  // when it is entered, not when it is queued, so that the first node to
  // reach it in depth-first order is its parent, as in a recursive walk.
  struct Pending {
    uint32_t node;
    uint16_t parent;
    uint32_t level;  // bits below the walk's first node
    char bit;
  };
  std::vector<uint8_t> reached(tree->count, 0);
  std::vector<Pending> stack;
  stack.reserve(2 * (kStrIdxMaxDepth + 2));
  std::string path = code ? code : "";
  const size_t base = path.size();
  const uint32_t maxLevel = depth < kStrIdxMaxDepth ? kStrIdxMaxDepth - depth : 0;
  stack.push_back({node, parent, 0, 0});
  while (!stack.empty()) {
    Pending p = stack.back();
    stack.pop_back();
    if (reached[p.node]) continue;
    reached[p.node] = 1;
    if (p.level > 0) {
      path.resize(base + p.level - 1);
      path.push_back(p.bit);
    }
    VtpbStrIdxNode& n = tree->nodes[p.node];
    n.parent = p.parent;
    n.depth = depth + p.level;
    std::free(n.code);
    n.code = DupText(path.c_str());
    if (p.level >= maxLevel) continue;
    // Queued 1 before 0 so that the 0-branch is walked first.
    const uint16_t children[2] = {n.idx1, n.idx0};
    const char bits[2] = {'1', '0'};
    for (int c = 0; c < 2; c++) {
      uint32_t child = children[c];
      if (child == 0 || child >= tree->count || reached[child]) continue;
      stack.push_back({child, static_cast<uint16_t>(p.node), p.level + 1, bits[c]});
    }
  }
  return 1;
}

// Fragments that were read whole (up to their NUL) are kept per handle: the
// dictionary may be larger than a cache window, and a POI listing would
// otherwise refill the window for every other fragment. A fragment whose
// read ran into the end of the file is read again each time, so every
// warning about it is printed as often as without the memo.
struct VtpbFragmentMemo {
  std::vector<uint32_t> at = std::vector<uint32_t>(65536, 0);  // 1 + position in text; 0: not kept
  std::vector<uint8_t> len = std::vector<uint8_t>(65536, 0);
  std::string text;
};

void VtpbFreeFragmentMemo(VtpbFragmentMemo* memo) { delete memo; }

static const char* Fragment(VtpbHandle* handle, uint32_t strAddr, uint16_t sAddr, size_t* len) {
  if (!handle->fragments) handle->fragments = new VtpbFragmentMemo();
  VtpbFragmentMemo& memo = *handle->fragments;
  if (memo.at[sAddr]) {
    *len = memo.len[sAddr];
    return memo.text.data() + memo.at[sAddr] - 1;
  }
  const char* fragment = nullptr;
  int consumed = GetLineAddr(handle->fd, strAddr + sAddr - 1, &fragment);
  *len = std::strlen(fragment);
  if (consumed >= 0 && static_cast<size_t>(consumed) == *len + 1) {
    memo.at[sAddr] = static_cast<uint32_t>(memo.text.size()) + 1;
    memo.len[sAddr] = static_cast<uint8_t>(*len);
    memo.text.append(fragment, *len);
  }
  return fragment;
}

int TreeDecode(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t start, uint32_t length, VtxbPoi* poi) {
  if (!poi) return 1;
  char* fields[kFieldCount] = {poi->name, poi->phone, poi->street, poi->house};
  for (char* f : fields) f[0] = 0;
  size_t used = 0;
  gDecodeText[0] = 0;
  if (!handle || !tree || !tree->nodes || tree->count == 0) return 1;

  const int fd = handle->fd;
  CacheSlot* bitSlot = CacheGet(fd, 0);
  const uint32_t strAddr = VtxbTabAddr(handle->tabs, kVtpbStringTable);
  const VtpbStrIdxNode* nodes = tree->nodes;
  const uint32_t count = tree->count;
  const uint64_t budget = static_cast<uint64_t>(length) * 8;
  constexpr size_t kMaxText = sizeof(gDecodeText) - 1;
  uint32_t cur = 0;
  int separators = 0;
  for (uint64_t p = 0; p < budget && separators < kFieldCount &&
                       (used == 0 || static_cast<uint8_t>(gDecodeText[0]) == kRecordStart);
       p++) {
    // A bit of a byte that the bit window holds is taken from there; any
    // other goes through GetBitsAddr, which brings the window in, or reads
    // a bit outside the file as 0 after its message.
    const uint32_t byteAddr = start + static_cast<uint32_t>(p >> 3);
    const uint32_t bitNo = static_cast<uint32_t>(p & 7);
    uint32_t bit = 0;
    if (bitSlot && CacheHolds(bitSlot, byteAddr)) {
      bit = (bitSlot->buf[byteAddr - bitSlot->first] >> bitNo) & 1u;
    } else {
      GetBitsAddr(fd, bitSlot, byteAddr, bitNo, 1, &bit);
    }
    // A missing child, or one outside the node array, consumes the bit
    // without moving.
    uint32_t child = bit ? nodes[cur].idx1 : nodes[cur].idx0;
    if (child != 0 && child < count) cur = child;
    const uint16_t sAddr = nodes[cur].sAddr;
    if (sAddr == 0) continue;
    size_t fragmentLen = 0;
    const char* fragment = Fragment(handle, strAddr, sAddr, &fragmentLen);
    for (size_t i = 0; i < fragmentLen; i++) {
      const char c = fragment[i];
      if (static_cast<uint8_t>(c) == kFieldSeparator) separators++;
      if (used < kMaxText) gDecodeText[used++] = c;
    }
    gDecodeText[used] = 0;
    cur = 0;
  }

  if (used == 0 || static_cast<uint8_t>(gDecodeText[0]) != kRecordStart) return 1;
  // Name, phone, street and house number, each closed by a separator; a name
  // without one takes the whole text, any other unclosed field is dropped.
  const char* from = gDecodeText + 1;
  const char* end = gDecodeText + used;
  for (int i = 0; i < kFieldCount; i++) {
    const void* sep = std::memchr(from, kFieldSeparator, static_cast<size_t>(end - from));
    if (!sep) {
      if (i == 0) StoreField(fields[0], from, static_cast<size_t>(end - from));
      break;
    }
    const char* stop = static_cast<const char*>(sep);
    StoreField(fields[i], from, static_cast<size_t>(stop - from));
    from = stop + 1;
  }
  return 1;
}

void FreeStrIdxTab(VtpbStrIdxTab* tree) {
  if (!tree) return;
  if (tree->nodes) {
    for (uint32_t n = 0; n < tree->count; n++) std::free(tree->nodes[n].code);
    std::free(tree->nodes);
  }
  tree->nodes = nullptr;
  tree->count = 0;
}
