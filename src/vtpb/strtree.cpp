#include "vtpb/strtree.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "access/alloc.h"
#include "access/reads.h"
#include "access/tablist.h"

VtpbStrIdxTab gStrIdxTab = {0, nullptr, 0, nullptr};
int gStrIdxTabRead = 0;

namespace {

constexpr uint32_t kNodeBytes = 6;
constexpr uint8_t kFieldSeparator = 0x01;
constexpr uint8_t kRecordStart = 0x02;
constexpr int kFieldCount = 4;

// The decoded text of the current record: at most 511 characters, the rest
// of a longer text is cut. Short fragments are copied kCopyBytes at a time,
// so the buffer has room for one such copy behind the last character.
constexpr size_t kMaxText = 511;
constexpr size_t kCopyBytes = 16;
thread_local char gDecodeText[kMaxText + 1 + kCopyBytes];

// The step table of a tree: each pattern walked bit by bit from the root
// as TreeDecode walks it, so a malformed tree (cycles, shared children,
// chains deeper than the pattern) yields the same nodes in both.
VtpbStrIdxStep* BuildSteps(const VtpbStrIdxNode* nodes, uint32_t count) {
  constexpr uint32_t kPatterns = 1u << kStrIdxStepBits;
  auto* steps = static_cast<VtpbStrIdxStep*>(std::malloc(kPatterns * sizeof(VtpbStrIdxStep)));
  if (!steps) return nullptr;
  for (uint32_t pattern = 0; pattern < kPatterns; pattern++) {
    uint32_t cur = 0;
    int bits = 0;
    do {
      const uint32_t child = (pattern >> bits) & 1u ? nodes[cur].idx1 : nodes[cur].idx0;
      bits++;
      if (child != 0 && child < count) cur = child;
    } while (bits < kStrIdxStepBits && nodes[cur].sAddr == 0);
    const uint16_t sAddr = nodes[cur].sAddr;  // cur < 65536: the children are 16-bit
    steps[pattern] = {static_cast<uint16_t>(cur), static_cast<uint8_t>(bits), sAddr != 0};
  }
  return steps;
}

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
  tree->steps = nullptr;
  tree->links = nullptr;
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
  tree->steps = BuildSteps(nodes, count);  // without them the decoder walks bit by bit
  tree->links = static_cast<VtpbStrIdxLink*>(std::malloc(sizeof(VtpbStrIdxLink) * count));
  if (tree->links) {
    for (uint32_t n = 0; n < count; n++) tree->links[n] = {nodes[n].idx0, nodes[n].idx1, nodes[n].sAddr};
  }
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
// warning about it is printed as often as without the memo. They are kept
// by the node that names them: the nodes are numbered densely, the
// fragments' offsets are not, and the entries looked up for every fragment
// of every record then stay in the processor's caches.
struct VtpbFragmentMemo {
  struct Entry {
    uint32_t at;         // 1 + position in text; 0: not kept
    uint8_t len;         // the text holds at most 255 characters of a fragment
    uint8_t separators;  // field separators among them
  };
  std::vector<Entry> entries = std::vector<Entry>(65536, Entry{0, 0, 0});
  // The kept fragments one after another, followed by kCopyBytes zeros so
  // that kCopyBytes can be copied from the start of any of them.
  std::string text = std::string(kCopyBytes, '\0');
};

void VtpbFreeFragmentMemo(VtpbFragmentMemo* memo) { delete memo; }

namespace {

int CountSeparators(const char* text, size_t len) {
  int n = 0;
  for (size_t i = 0; i < len; i++) n += static_cast<uint8_t>(text[i]) == kFieldSeparator;
  return n;
}

// The decoder's state between the steps of one record.
struct DecodeState {
  VtpbHandle* handle;
  VtpbFragmentMemo& memo;
  const VtpbStrIdxTab* tree;
  uint32_t strAddr;
  size_t used = 0;
  int separators = 0;

  // The loop condition of the walk, checked after every fragment.
  bool Open() const {
    return separators < kFieldCount && (used == 0 || static_cast<uint8_t>(gDecodeText[0]) == kRecordStart);
  }

  // Appends the fragment of node to the text (cut at its end) and counts its
  // separators. Returns true when the fragment was read from the file,
  // which may have moved a cache window.
  bool Emit(uint16_t node) {
    const VtpbFragmentMemo::Entry e = memo.entries[node];
    const char* fragment;
    size_t len;
    bool read = false;
    if (e.at) {
      fragment = memo.text.data() + e.at - 1;
      len = e.len;
      separators += e.separators;
      if (len <= kCopyBytes) {
        std::memcpy(gDecodeText + used, fragment, kCopyBytes);
        used += len < kMaxText - used ? len : kMaxText - used;
        return false;
      }
    } else {
      fragment = nullptr;
      const uint16_t sAddr = tree->links ? tree->links[node].sAddr : tree->nodes[node].sAddr;
      const int consumed = GetLineAddr(handle->fd, strAddr + sAddr - 1, &fragment);
      len = std::strlen(fragment);
      const int seps = CountSeparators(fragment, len);
      separators += seps;
      if (consumed >= 0 && static_cast<size_t>(consumed) == len + 1) {
        const size_t at = memo.text.size() - kCopyBytes;
        memo.entries[node] = {static_cast<uint32_t>(at) + 1, static_cast<uint8_t>(len), static_cast<uint8_t>(seps)};
        memo.text.insert(at, fragment, len);
      }
      read = true;
    }
    const size_t take = len < kMaxText - used ? len : kMaxText - used;
    std::memcpy(gDecodeText + used, fragment, take);
    used += take;
    return read;
  }
};

}  // namespace

int TreeDecode(VtpbHandle* handle, const VtpbStrIdxTab* tree, uint32_t start, uint32_t length, VtxbPoi* poi) {
  if (!poi) return 1;
  char* fields[kFieldCount] = {poi->name, poi->phone, poi->street, poi->house};
  for (char* f : fields) f[0] = 0;
  gDecodeText[0] = 0;
  if (!handle || !tree || !tree->nodes || tree->count == 0) return 1;

  const int fd = handle->fd;
  CacheSlot* bitSlot = CacheGet(fd, 0);
  const VtpbStrIdxNode* nodes = tree->nodes;
  const VtpbStrIdxStep* steps = tree->steps;
  const VtpbStrIdxLink* links = tree->links;
  const uint32_t count = tree->count;
  const uint64_t budget = static_cast<uint64_t>(length) * 8;
  constexpr uint32_t kStepMask = (1u << kStrIdxStepBits) - 1u;
  if (!handle->fragments) handle->fragments = new VtpbFragmentMemo();
  DecodeState st{handle, *handle->fragments, tree, VtxbTabAddr(handle->tabs, kVtpbStringTable)};
  uint32_t cur = 0;
  uint64_t p = 0;
  // A record decoded ahead of its turn, with warnings held back, is decoded
  // again in its turn once it had one: the decoding ahead stops there, so
  // that a hostile record of thousands of unreadable fragments costs its
  // time once, in its turn, where its warnings are printed.
  const uint64_t complaints = gReadComplaints;
  auto ahead = [&] { return gQuietReads == 0 || gReadComplaints == complaints; };
  while (p < budget && st.Open() && ahead()) {
    const uint32_t byteAddr = start + static_cast<uint32_t>(p >> 3);
    const uint32_t bitNo = static_cast<uint32_t>(p & 7);
    bool held = bitSlot && CacheHolds(bitSlot, byteAddr);
    uint32_t avail = 0;
    if (bitSlot && !held && CachePeek(fd, byteAddr, &avail)) {
      // The record's bytes are in memory: the window is brought to them, so
      // that the walk below takes its steps from the window instead of
      // asking for every bit. A refill at a byte in memory reads it and
      // warns of nothing.
      CacheValidate(fd, bitSlot, byteAddr, 1);
      held = CacheHolds(bitSlot, byteAddr);
    }
    if (cur == 0 && steps && held) {
      // From the root the walk takes the next bits in one step, read from
      // the four window bytes at the step's first bit, for as long as the
      // budget allows all the bits the step uses. A step that ends between
      // fragments leaves the rest to the walk below, and so do the last
      // three bytes of the window: there the walk goes one bit at a time, so
      // that each refill and each message about a bit outside the file
      // comes as from a bitwise walk. The window's bytes do not wrap.
      static_assert(kStrIdxStepBits <= 32 - 7, "a step lies within four bytes");
      const uint8_t* win = bitSlot->buf + (byteAddr - bitSlot->first);
      const uint32_t winBytes = bitSlot->last - byteAddr + 1;
      const uint64_t base = p - bitNo;  // bit position of win[0]
      const uint64_t from = p;
      for (;;) {
        const uint32_t at = static_cast<uint32_t>((p - base) >> 3);
        if (winBytes - at < 4) break;
        const uint8_t* q = win + at;
        const uint32_t word = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
                              static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24;
        const VtpbStrIdxStep step = steps[(word >> (p & 7)) & kStepMask];
        if (step.bits > budget - p) break;
        p += step.bits;
        if (!step.fragment) {
          cur = step.to;
          break;
        }
        if (st.Emit(step.to)) break;
        if (p >= budget || !st.Open()) break;
      }
      if (p != from) continue;
    }
    // A bit of a byte that the bit window holds is taken from there; any
    // other goes through GetBitsAddr, which brings the window in, or reads
    // a bit outside the file as 0 after its message.
    uint32_t bit = 0;
    if (held) {
      bit = (bitSlot->buf[byteAddr - bitSlot->first] >> bitNo) & 1u;
    } else {
      GetBitsAddr(fd, bitSlot, byteAddr, bitNo, 1, &bit);
    }
    p++;
    // A missing child, or one outside the node array, consumes the bit
    // without moving.
    uint16_t sAddr;
    if (links) {
      const uint32_t child = bit ? links[cur].idx1 : links[cur].idx0;
      if (child != 0 && child < count) cur = child;
      sAddr = links[cur].sAddr;
    } else {
      const uint32_t child = bit ? nodes[cur].idx1 : nodes[cur].idx0;
      if (child != 0 && child < count) cur = child;
      sAddr = nodes[cur].sAddr;
    }
    if (sAddr == 0) continue;
    st.Emit(static_cast<uint16_t>(cur));
    cur = 0;
  }
  const size_t used = st.used;
  gDecodeText[used] = 0;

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
  std::free(tree->steps);
  std::free(tree->links);
  tree->nodes = nullptr;
  tree->count = 0;
  tree->steps = nullptr;
  tree->links = nullptr;
}
