#include "writer/poi_text.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace writer {

namespace {

constexpr uint8_t kRecordStart = 0x02;
constexpr uint8_t kFieldSeparator = 0x01;

// Symbols: 0 is the record start mark, 1 the field separator, 2..254 the
// single characters 0x03..0xFF, and words follow from kFirstWord on.
constexpr uint32_t kStartSymbol = 0;
constexpr uint32_t kSeparatorSymbol = 1;
constexpr uint32_t kFirstWord = 255;
inline uint32_t CharSymbol(uint8_t c) { return static_cast<uint32_t>(c) - 1; }

// Limits of the format: fragment offsets are 1-based u16 (the table may be
// at most 65535 bytes long), node numbers are u16 (a full binary tree of at
// most 32768 leaves), and a fragment is read back as a line of at most 255
// characters.
constexpr size_t kMaxTableBytes = 65535;
constexpr size_t kMaxLeaves = 32768;
constexpr size_t kMaxWordLength = 255;
// Room kept for the two marks and every single character.
constexpr size_t kReservedBytes = 2 * 2 + 253 * 2;
constexpr size_t kReservedLeaves = 255;

bool IsWordByte(uint8_t c) { return c > kRecordStart && c != ' '; }

using WordCounts = std::unordered_map<std::string_view, uint64_t>;
using WordSymbols = std::unordered_map<std::string_view, uint32_t>;

// Calls word(w) for every run of word bytes of length 2 or more and chr(c)
// for every blank and every single-byte run. Bytes 0x00..0x02 are dropped
// and end a run.
template <class WordFn, class CharFn>
void ForEachToken(std::string_view field, WordFn word, CharFn chr) {
  size_t i = 0;
  while (i < field.size()) {
    uint8_t c = static_cast<uint8_t>(field[i]);
    if (!IsWordByte(c)) {
      if (c == ' ') chr(c);
      i++;
      continue;
    }
    size_t j = i + 1;
    while (j < field.size() && IsWordByte(static_cast<uint8_t>(field[j]))) j++;
    if (j - i == 1) {
      chr(c);
    } else {
      word(field.substr(i, j - i));
    }
    i = j;
  }
}

// Calls emit(symbol) for the record's symbols in order.
template <class EmitFn>
void ForEachSymbol(const PoiText& r, const WordSymbols& words, EmitFn emit) {
  emit(kStartSymbol);
  for (const std::string* field : {&r.name, &r.phone, &r.street, &r.house}) {
    ForEachToken(
        *field,
        [&](std::string_view w) {
          auto it = words.find(w);
          if (it != words.end()) {
            emit(it->second);
          } else {
            for (char c : w) emit(CharSymbol(static_cast<uint8_t>(c)));
          }
        },
        [&](uint8_t c) { emit(CharSymbol(c)); });
    emit(kSeparatorSymbol);
  }
}

// Picks the words worth a fragment of their own, best saving first, as far
// as the table limits allow.
std::vector<std::string_view> ChooseWords(const std::vector<PoiText>& records) {
  WordCounts counts;
  for (const PoiText& r : records) {
    for (const std::string* field : {&r.name, &r.phone, &r.street, &r.house}) {
      ForEachToken(*field, [&](std::string_view w) { counts[w]++; }, [](uint8_t) {});
    }
  }
  struct Candidate {
    std::string_view word;
    uint64_t saving;
  };
  std::vector<Candidate> candidates;
  for (const auto& [w, n] : counts) {
    if (n >= 2 && w.size() <= kMaxWordLength) candidates.push_back({w, n * (w.size() - 1)});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.saving != b.saving ? a.saving > b.saving : a.word < b.word;
  });
  size_t bytesLeft = kMaxTableBytes - kReservedBytes;
  size_t leavesLeft = kMaxLeaves - kReservedLeaves;
  std::vector<std::string_view> chosen;
  for (const Candidate& c : candidates) {
    if (leavesLeft == 0) break;
    if (c.word.size() + 1 > bytesLeft) continue;
    chosen.push_back(c.word);
    bytesLeft -= c.word.size() + 1;
    leavesLeft--;
  }
  return chosen;
}

struct HuffNode {
  uint64_t weight;
  int32_t child[2];  // -1 for a leaf
  uint32_t symbol;
};

struct Code {
  uint64_t bits = 0;  // the path from the root, first branch in bit 0
  int length = 0;
};

// Builds the Huffman tree over the used symbols with the two-queue method
// (leaves sorted by weight, then symbol; a leaf goes before an inner node of
// equal weight), so the result depends on the counts alone. Returns the
// root's index in nodes.
int32_t BuildHuffman(const std::vector<uint64_t>& freq, std::vector<HuffNode>& nodes) {
  std::vector<int32_t> leaves;
  for (uint32_t s = 0; s < freq.size(); s++) {
    if (freq[s] == 0) continue;
    leaves.push_back(static_cast<int32_t>(nodes.size()));
    nodes.push_back({freq[s], {-1, -1}, s});
  }
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](int32_t a, int32_t b) { return nodes[a].weight < nodes[b].weight; });
  std::vector<int32_t> inner;
  size_t li = 0, ii = 0;
  auto takeLightest = [&]() {
    if (ii >= inner.size() || (li < leaves.size() && nodes[leaves[li]].weight <= nodes[inner[ii]].weight)) {
      return leaves[li++];
    }
    return inner[ii++];
  };
  while ((leaves.size() - li) + (inner.size() - ii) > 1) {
    int32_t a = takeLightest();
    int32_t b = takeLightest();
    inner.push_back(static_cast<int32_t>(nodes.size()));
    nodes.push_back({nodes[a].weight + nodes[b].weight, {a, b}, 0});
  }
  return inner.empty() ? leaves[0] : inner.back();
}

void AppendNode(Bytes& out, uint32_t sAddr, uint32_t idx0, uint32_t idx1) {
  for (uint32_t v : {sAddr, idx0, idx1}) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
}

// Least-significant-bit-first writer of one record's codes.
class RecordBits {
 public:
  explicit RecordBits(Bytes& out) : out_(out) {}
  void Put(Code c) {
    while (c.length > 0) {
      int take = c.length < 32 ? c.length : 32;
      acc_ |= (c.bits & ((uint64_t{1} << take) - 1)) << used_;
      used_ += take;
      c.bits >>= take;
      c.length -= take;
      while (used_ >= 8) {
        out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ >>= 8;
        used_ -= 8;
      }
    }
  }
  // Pads the last byte with zero bits: the next record starts on a byte.
  void Finish() {
    if (used_ > 0) out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
    acc_ = 0;
    used_ = 0;
  }

 private:
  Bytes& out_;
  uint64_t acc_ = 0;
  int used_ = 0;
};

}  // namespace

PoiTextTables EncodePoiTexts(const std::vector<PoiText>& records) {
  PoiTextTables t;
  if (records.empty()) return t;

  std::vector<std::string_view> chosen = ChooseWords(records);
  WordSymbols words;
  for (uint32_t i = 0; i < chosen.size(); i++) words.emplace(chosen[i], kFirstWord + i);

  std::vector<uint64_t> freq(kFirstWord + chosen.size(), 0);
  for (const PoiText& r : records) ForEachSymbol(r, words, [&](uint32_t s) { freq[s]++; });

  // Fragment dictionary: the used symbols, most frequent first, so that the
  // fragments most records need lie together at the start of the table.
  std::vector<uint32_t> used;
  for (uint32_t s = 0; s < freq.size(); s++) {
    if (freq[s] != 0) used.push_back(s);
  }
  std::stable_sort(used.begin(), used.end(), [&](uint32_t a, uint32_t b) { return freq[a] > freq[b]; });
  std::vector<uint32_t> sAddr(freq.size(), 0);
  for (uint32_t s : used) {
    sAddr[s] = static_cast<uint32_t>(t.stringTable.size()) + 1;
    if (s == kStartSymbol) {
      t.stringTable.push_back(kRecordStart);
    } else if (s == kSeparatorSymbol) {
      t.stringTable.push_back(kFieldSeparator);
    } else if (s < kFirstWord) {
      t.stringTable.push_back(static_cast<uint8_t>(s + 1));
    } else {
      std::string_view w = chosen[s - kFirstWord];
      t.stringTable.insert(t.stringTable.end(), w.begin(), w.end());
    }
    t.stringTable.push_back(0);
    t.fragmentCount++;
  }

  // Decoding tree, numbered breadth first from the root 0. Every record
  // uses both marks, so the root is an inner node.
  std::vector<HuffNode> huff;
  int32_t root = BuildHuffman(freq, huff);
  std::vector<Code> codes(freq.size());
  std::vector<int32_t> order{root};
  std::vector<Code> paths{Code{}};
  std::vector<uint32_t> number(huff.size(), 0);
  for (size_t k = 0; k < order.size(); k++) {
    const HuffNode& n = huff[order[k]];
    if (n.child[0] < 0) {
      codes[n.symbol] = paths[k];
      continue;
    }
    for (int b = 0; b < 2; b++) {
      Code c = paths[k];
      // A Huffman code deeper than 64 bits needs more than 2^44 symbols.
      if (c.length >= 64) throw std::length_error("EncodePoiTexts: code too long");
      c.bits |= static_cast<uint64_t>(b) << c.length;
      c.length++;
      number[n.child[b]] = static_cast<uint32_t>(order.size());
      order.push_back(n.child[b]);
      paths.push_back(c);
    }
  }
  for (int32_t h : order) {
    const HuffNode& n = huff[h];
    if (n.child[0] < 0) {
      AppendNode(t.stringIndex, sAddr[n.symbol], 0, 0);
    } else {
      AppendNode(t.stringIndex, 0, number[n.child[0]], number[n.child[1]]);
    }
  }
  t.nodeCount = static_cast<uint32_t>(order.size());

  // Name records.
  t.recordOffset.reserve(records.size());
  t.recordLength.reserve(records.size());
  for (const PoiText& r : records) {
    size_t begin = t.data1.size();
    RecordBits bits(t.data1);
    ForEachSymbol(r, words, [&](uint32_t s) { bits.Put(codes[s]); });
    bits.Finish();
    t.recordOffset.push_back(static_cast<uint32_t>(begin + 1));
    t.recordLength.push_back(static_cast<uint32_t>(t.data1.size() - begin));
  }
  t.data1Count = static_cast<uint32_t>(records.size());
  return t;
}

}  // namespace writer
