#include "vtpb/strtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "access/lookahead.h"
#include "access/reads.h"
#include "access/tablist.h"
#include "support/run_tool.h"
#include "vtpb/name_batch.h"
#include "support/text_tables_file.h"
#include "writer/byte_writer.h"

namespace {

// A node as the test writes it: frag is the 1-based number of its fragment
// in the test's fragment list (0 = none), idx0/idx1 the children.
struct Node {
  uint16_t frag;
  uint16_t idx0;
  uint16_t idx1;
};

writer::PoiTextTables HandTables(const std::vector<std::string>& fragments, const std::vector<Node>& nodes,
                                 const writer::Bytes& data1) {
  writer::PoiTextTables t;
  std::vector<uint32_t> at;
  for (const std::string& f : fragments) {
    at.push_back(static_cast<uint32_t>(t.stringTable.size()));
    t.stringTable.insert(t.stringTable.end(), f.begin(), f.end());
    t.stringTable.push_back(0);
  }
  t.fragmentCount = static_cast<uint32_t>(fragments.size());
  writer::ByteWriter w;
  for (const Node& n : nodes) w.U16(n.frag ? at[n.frag - 1] + 1 : 0).U16(n.idx0).U16(n.idx1);
  t.stringIndex = w.Data();
  t.nodeCount = static_cast<uint32_t>(nodes.size());
  t.data1 = data1;
  t.data1Count = 1;
  return t;
}

struct Fields {
  std::string name, phone, street, house;
  bool operator==(const Fields& o) const {
    return name == o.name && phone == o.phone && street == o.street && house == o.house;
  }
};

std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "{'" << f.name << "', '" << f.phone << "', '" << f.street << "', '" << f.house << "'}";
}

// An opened fixture file with its tree loaded.
class TextFile {
 public:
  explicit TextFile(const writer::PoiTextTables& t) {
    handle_ = OpenTextTablesFile(dir_.File("texts.poi"), t);
    if (handle_) loaded_ = ReadStrIdxTab(handle_, &tree_);
  }
  ~TextFile() {
    FreeStrIdxTab(&tree_);
    VTPB_Close(handle_);
  }
  bool Opened() const { return handle_ != nullptr; }
  int Loaded() const { return loaded_; }
  VtpbHandle* Handle() { return handle_; }
  VtpbStrIdxTab& Tree() { return tree_; }

  // Decodes the record at the 0-based offset in "Data1".
  Fields Decode(uint32_t offset, uint32_t length) {
    VtxbPoi poi;
    std::memset(&poi, 'j', sizeof poi);  // fields the decoder leaves alone would show
    TreeDecode(handle_, &tree_, VtxbTabAddr(handle_->tabs, kVtpbData1) + offset, length, &poi);
    return Fields{Text(poi.name), Text(poi.phone), Text(poi.street), Text(poi.house)};
  }
  template <typename Decoder>
  Fields DecodeWith(Decoder decode, uint32_t offset, uint32_t length) {
    return decode(handle_, tree_, VtxbTabAddr(handle_->tabs, kVtpbData1) + offset, length);
  }

 private:
  static std::string Text(const char* field) { return std::string(field, strnlen(field, kTextField)); }
  TempDir dir_;
  VtpbHandle* handle_ = nullptr;
  VtpbStrIdxTab tree_ = {0, nullptr, 0};
  int loaded_ = -1;
};

const Fields kEmpty{"", "", "", ""};

TEST(TreeDecode, TreeExampleStopsAtTheFourthSeparator) {
  // Root: 0 -> leaf "\x02" "Ab" "\x01", 1 -> leaf "\x01"; the byte 0x0E holds
  // the bits 0, 1, 1, 1 and is the last byte of the file, so a decoder that
  // read on would run past the end and complain.
  TextFile f(HandTables({"\x02" "Ab\x01", "\x01"}, {{0, 1, 2}, {1, 0, 0}, {2, 0, 0}}, {0x0E}));
  ASSERT_TRUE(f.Opened());
  ASSERT_EQ(f.Loaded(), 1);
  testing::internal::CaptureStderr();
  Fields got = f.Decode(0, 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(got, (Fields{"Ab", "", "", ""}));
  EXPECT_EQ(f.Decode(0, 1), (Fields{"Ab", "", "", ""}));
}

TEST(TreeDecode, FieldSplitAndStopRules) {
  // A full tree of depth 3: leaf k is reached by the bits of k, highest first.
  const std::string x40(40, 'X');
  const std::vector<std::string> frags = {"\x02", "\x01", "Ab", "Cd", x40, "Zed", "\x01tail", "\x02Q"};
  std::vector<Node> nodes;
  for (uint16_t i = 0; i < 7; i++) nodes.push_back({0, static_cast<uint16_t>(2 * i + 1), static_cast<uint16_t>(2 * i + 2)});
  for (uint16_t k = 1; k <= 8; k++) nodes.push_back({k, 0, 0});

  struct Case {
    const char* what;
    std::vector<int> leaves;
    uint32_t length;  // 0: the record's own length
    Fields want;
  };
  std::vector<int> overlong = {0};
  for (int i = 0; i < 13; i++) overlong.push_back(4);  // 520 characters
  for (int k : {1, 3, 1, 1, 1}) overlong.push_back(k);
  const std::vector<Case> cases = {
      {"four fields", {0, 2, 1, 3, 1, 2, 3, 1, 3, 2, 1}, 0, {"Ab", "Cd", "AbCd", "CdAb"}},
      {"empty fields", {0, 1, 1, 1, 1}, 0, kEmpty},
      {"first fragment without the start mark", {5, 0, 2, 1, 1, 1, 1}, 0, kEmpty},
      // 24 bits: no zero padding that would decode as a further start mark.
      {"name without a separator", {0, 2, 3, 3, 2, 3, 2, 2}, 0, {"AbCdCdAbCdAbAb", "", "", ""}},
      {"house without its separator is dropped", {0, 2, 1, 3, 1, 2, 1, 3}, 0, {"Ab", "Cd", "Ab", ""}},
      {"text after the fourth separator", {0, 2, 1, 1, 1, 6, 3, 1}, 0, {"Ab", "", "", ""}},
      {"a start mark inside the name", {0, 7, 1, 1, 1, 1}, 0, {"\x02Q", "", "", ""}},
      {"field cut at 63", {0, 4, 4, 1, 3, 1, 1, 1}, 0, {std::string(63, 'X'), "Cd", "", ""}},
      {"bit budget ends the record", {0, 2, 1, 3, 1, 2, 1, 3, 1}, 2, {"Ab", "Cd", "", ""}},
      {"decoded text cut at 511", overlong, 0, {std::string(63, 'X'), "", "", ""}},
  };
  writer::Bytes data1;
  std::vector<uint32_t> at, len;
  for (const Case& c : cases) {
    writer::BitWriter bits;
    for (int k : c.leaves) bits.Put((k >> 2) & 1, 1).Put((k >> 1) & 1, 1).Put(k & 1, 1);
    at.push_back(static_cast<uint32_t>(data1.size()));
    len.push_back(c.length ? c.length : static_cast<uint32_t>(bits.Data().size()));
    writer::Bytes b = bits.Data();
    data1.insert(data1.end(), b.begin(), b.end());
  }
  TextFile f(HandTables(frags, nodes, data1));
  ASSERT_TRUE(f.Opened());
  for (size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(f.Decode(at[i], len[i]), cases[i].want) << cases[i].what;
  }
}

TEST(TreeDecode, MissingChildConsumesTheBit) {
  // Node 1 has no 1-child: the bit 1 read there is used up and the walk
  // stays at node 1. Bits: 0, 1, 0 -> "\x02" "A\x01", then 1 three times.
  TextFile f(HandTables({"\x02" "A\x01", "\x01"}, {{0, 1, 2}, {0, 3, 0}, {2, 0, 0}, {1, 0, 0}},
                        writer::BitWriter().Put(0b111010, 6).Data()));
  ASSERT_TRUE(f.Opened());
  EXPECT_EQ(f.Decode(0, 1), (Fields{"A", "", "", ""}));
}

// The decoder reduced to its rules: one bit at a time through GetBitsAddr,
// every fragment read from the file, then the text split into the fields.
Fields DecodeBitByBit(VtpbHandle* h, const VtpbStrIdxTab& tree, uint32_t start, uint32_t length) {
  const uint32_t strAddr = VtxbTabAddr(h->tabs, kVtpbStringTable);
  std::string text;
  int separators = 0;
  uint32_t cur = 0;
  for (uint64_t p = 0; p < uint64_t{length} * 8 && separators < 4 && (text.empty() || text[0] == '\x02'); p++) {
    uint32_t bit = 0;
    GetBitsAddr(h->fd, nullptr, start + static_cast<uint32_t>(p >> 3), static_cast<uint32_t>(p & 7), 1, &bit);
    const uint32_t child = bit ? tree.nodes[cur].idx1 : tree.nodes[cur].idx0;
    if (child != 0 && child < tree.count) cur = child;
    if (tree.nodes[cur].sAddr == 0) continue;
    const char* fragment = nullptr;
    GetLineAddr(h->fd, strAddr + tree.nodes[cur].sAddr - 1, &fragment);
    for (const char* c = fragment; *c; c++) {
      separators += *c == '\x01';
      if (text.size() < 511) text += *c;
    }
    cur = 0;
  }
  Fields f;
  if (text.empty() || text[0] != '\x02') return f;
  std::string* fields[4] = {&f.name, &f.phone, &f.street, &f.house};
  size_t from = 1;
  for (int i = 0; i < 4; i++) {
    const size_t sep = text.find('\x01', from);
    if (sep == std::string::npos) {
      if (i == 0) f.name = text.substr(1, 63);
      break;
    }
    *fields[i] = text.substr(from, std::min<size_t>(sep - from, 63));
    from = sep + 1;
  }
  return f;
}

TEST(TreeDecode, StepsDecodeAsTheBitwiseWalk) {
  // Random trees, well formed or not (cycles, self loops, children out of
  // range, walks far deeper than a step), over 40 KB of random bits: records
  // anywhere, across window refills, into and past the end of the file.
  // Both decoders run on a handle of their own with the same reads; the
  // fields and every message must agree.
  std::mt19937 rng(20261217);
  auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE(round);
    // Half the fragments can open a record; separators are common, rare
    // (long texts, up to the cut at 511) or absent.
    const uint32_t separatorOdds = round % 3 == 0 ? 8 : round % 3 == 1 ? 64 : 0;
    std::vector<std::string> frags;
    for (int k = 0; k < 30; k++) {
      std::string f(below(24), 'a');
      for (char& c : f) c = separatorOdds && below(separatorOdds) == 0 ? '\x01' : static_cast<char>('a' + below(3));
      if (below(2)) f.insert(0, 1, '\x02');
      frags.push_back(f);
    }
    const uint32_t n = 2 + below(300);
    const uint32_t fragmentPercent = round % 2 ? 5 : 40;  // 5: most codes longer than a step
    std::vector<Node> nodes(n);
    for (Node& node : nodes) {
      node.idx0 = static_cast<uint16_t>(below(n + n / 4));
      node.idx1 = static_cast<uint16_t>(below(n + n / 4));
      node.frag = below(100) < fragmentPercent ? static_cast<uint16_t>(1 + below(static_cast<uint32_t>(frags.size()))) : 0;
    }
    if (round % 3 == 0) nodes[0].frag = 0;
    writer::Bytes data1(40000);
    for (uint8_t& b : data1) b = static_cast<uint8_t>(below(256));
    // Records anywhere (the window jumps and shrinks), then a run of
    // overlapping ones that walks across window ends, into the end of the file.
    std::vector<std::pair<uint32_t, uint32_t>> records;  // offset in data1, length
    for (int r = 0; r < 20; r++) {
      const uint32_t at = r % 8 == 7 ? 40000 - below(120) : below(40000);
      records.push_back({at, 1 + below(r % 5 == 4 ? 400 : 100)});
    }
    for (uint32_t at = round % 2 ? 38000 + below(500) : below(39000); at < 40000 + 8; at += 1 + below(60)) {
      records.push_back({at, 1 + below(100)});
    }
    const writer::PoiTextTables t = HandTables(frags, nodes, data1);

    std::vector<Fields> want, got;
    {
      TextFile f(t);
      ASSERT_TRUE(f.Opened());
      ASSERT_EQ(f.Loaded(), 1);
      ASSERT_NE(f.Tree().steps, nullptr);
      testing::internal::CaptureStderr();
      for (const auto& r : records) want.push_back(f.DecodeWith(DecodeBitByBit, r.first, r.second));
      const std::string wantErr = testing::internal::GetCapturedStderr();
      TextFile g(t);
      ASSERT_TRUE(g.Opened());
      testing::internal::CaptureStderr();
      for (const auto& r : records) got.push_back(g.Decode(r.first, r.second));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), wantErr);
    }
    for (size_t r = 0; r < records.size(); r++) {
      EXPECT_EQ(got[r], want[r]) << "record at " << records[r].first << ", " << records[r].second << " bytes";
    }
  }
}

TEST(TreeDecode, NamesDecodedAheadAsInTurn) {
  // A listing of a few thousand entries over records anywhere in "Data1",
  // some running past the end of the file (a message per bit), some without
  // a record: decoded ahead (on the listing's thread and on three threads)
  // and given out in the listing's order, the fields and every message come
  // as from decoding in turn, over more than one chunk.
  std::mt19937 rng(1217);
  auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const std::vector<std::string> frags = {"\x02" "Adler", "\x01", "Apotheke ", "12", "\x02" "Post", "str."};
  std::vector<Node> nodes = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}, {1, 0, 0}, {2, 0, 0}, {0, 7, 8}, {4, 0, 0},
                             {3, 0, 0}, {0, 9, 10}, {5, 0, 0}, {6, 0, 0}};
  writer::Bytes data1(3000);  // mostly zero bits: records that open and run on
  for (uint8_t& b : data1) b = below(3) == 0 ? static_cast<uint8_t>(below(256)) : 0;
  TextFile f(HandTables(frags, nodes, data1));
  ASSERT_TRUE(f.Opened());
  ASSERT_EQ(f.Loaded(), 1);
  const uint32_t base = VtxbTabAddr(f.Handle()->tabs, kVtpbData1);
  const uint32_t count = VtpbNameBatch::kChunk + 100;
  std::vector<std::pair<uint32_t, uint32_t>> records(count);  // offset, budget
  for (auto& r : records) {
    const bool pastTheEnd = below(400) == 0;
    r = {pastTheEnd ? 2995 + below(5) : below(2900), below(12) == 0 ? 0 : 1 + below(pastTheEnd ? 8 : 40)};
  }
  auto run = [&](bool ahead) {
    VtpbNameBatch batch(f.Handle(), &f.Tree(), count, [&](uint32_t i, uint32_t* start, uint32_t* length) {
      *start = base + records[i].first;
      *length = records[i].second;
    });
    std::string out;
    testing::internal::CaptureStderr();
    for (uint32_t i = 0; i < count; i++) {
      VtxbPoi poi;
      std::memset(&poi, 'j', sizeof poi);
      if (records[i].second != 0) {
        if (ahead) {
          batch.Decode(i, base + records[i].first, records[i].second, &poi);
        } else {
          TreeDecode(f.Handle(), &f.Tree(), base + records[i].first, records[i].second, &poi);
        }
      }
      for (const char* field : {poi.name, poi.phone, poi.street, poi.house}) out += std::string(field, strnlen(field, kTextField)) + "|";
      std::fprintf(stderr, "-- %u\n", i);
    }
    return out + testing::internal::GetCapturedStderr();
  };
  const std::string inTurn = run(false);
  EXPECT_NE(inTurn.find("ERROR: GetBitsAddr()"), std::string::npos);
  for (int workers : {0, 3}) {
    SetLookAheadWorkers(workers);
    EXPECT_EQ(run(true), inTurn) << workers;
  }
  SetLookAheadWorkers(-1);
}

TEST(StrIdxTab, SetParentGivesCodesAndDepths) {
  // Node 5 hangs nowhere: the walk never reaches it.
  TextFile f(HandTables({"a", "b", "c"}, {{0, 1, 2}, {1, 0, 0}, {0, 3, 4}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}}, {0}));
  ASSERT_TRUE(f.Opened());
  ASSERT_EQ(f.Loaded(), 1);
  const VtpbStrIdxTab& t = f.Tree();
  ASSERT_EQ(t.count, 6u);
  EXPECT_EQ(t.addr, 440u + 6u);  // behind the index and the three fragments
  struct Want {
    uint16_t parent;
    uint32_t depth;
    const char* code;
  };
  const Want want[] = {{0xffff, 0, ""}, {0, 1, "0"}, {0, 1, "1"}, {2, 2, "10"}, {2, 2, "11"}};
  for (int n = 0; n < 5; n++) {
    EXPECT_EQ(t.nodes[n].parent, want[n].parent) << n;
    EXPECT_EQ(t.nodes[n].depth, want[n].depth) << n;
    ASSERT_NE(t.nodes[n].code, nullptr) << n;
    EXPECT_STREQ(t.nodes[n].code, want[n].code) << n;
  }
  EXPECT_EQ(t.nodes[5].code, nullptr);
  EXPECT_EQ(t.nodes[2].idx0, 3);
  EXPECT_EQ(t.nodes[4].sAddr, 5);
}

TEST(StrIdxTab, NoNodesGiveAnEmptyTree) {
  writer::PoiTextTables t = HandTables({"\x02" "Ab\x01"}, {}, {0x0E});
  TextFile f(t);
  ASSERT_TRUE(f.Opened());
  EXPECT_EQ(f.Loaded(), 0);
  EXPECT_EQ(f.Tree().count, 0u);
  EXPECT_EQ(f.Tree().nodes, nullptr);
  EXPECT_EQ(f.Decode(0, 100), kEmpty);
}

TEST(StrIdxTab, NodeCountBeyondTheFileIsRefused) {
  writer::PoiTextTables t = HandTables({"\x02" "Ab\x01", "\x01"}, {{0, 1, 2}, {1, 0, 0}, {2, 0, 0}}, {0x0E});
  t.nodeCount = 0x40000000;  // 6 GiB of nodes in a file of a few hundred bytes
  TextFile f(t);
  ASSERT_TRUE(f.Opened());
  EXPECT_EQ(f.Loaded(), 0);
  EXPECT_EQ(f.Tree().count, 0u);
  EXPECT_EQ(f.Decode(0, 100), kEmpty);
}

TEST(StrIdxTab, MalformedTreesStayInBounds) {
  struct Case {
    const char* what;
    std::vector<Node> nodes;
    std::vector<const char*> codes;  // null: never reached
    Fields want;                     // decoding the bits 0, 1, 1, 1, 1, 1, 1, 1
  };
  // Leaf fragments: 1 = "\x02" "A\x01", 2 = "\x01".
  const std::vector<Case> cases = {
      {"cycle", {{0, 1, 0}, {0, 2, 0}, {0, 1, 0}}, {"", "0", "00"}, kEmpty},
      {"self loop", {{0, 1, 0}, {0, 1, 1}}, {"", "0"}, kEmpty},
      {"shared child: the first path wins", {{0, 1, 3}, {0, 2, 2}, {1, 0, 0}, {2, 0, 0}},
       {"", "0", "00", "1"}, {"A", "", "", ""}},
      {"children out of range", {{0, 1, 2}, {1, 900, 0xffff}, {2, 0, 3}}, {"", "0", "1"}, {"A", "", "", ""}},
      {"out-of-range child keeps the walk in place", {{0, 50, 1}, {0, 2, 3}, {2, 0, 0}, {1, 0, 0}},
       {"", "1", "10", "11"}, {"A", "\x02" "A", "\x02" "A", ""}},
  };
  for (const Case& c : cases) {
    TextFile f(HandTables({"\x02" "A\x01", "\x01"}, c.nodes, {0xFE, 0xFF}));
    ASSERT_TRUE(f.Opened());
    ASSERT_EQ(f.Loaded(), 1) << c.what;
    const VtpbStrIdxTab& t = f.Tree();
    for (size_t n = 0; n < c.codes.size(); n++) {
      if (!c.codes[n]) {
        EXPECT_EQ(t.nodes[n].code, nullptr) << c.what << " node " << n;
        continue;
      }
      ASSERT_NE(t.nodes[n].code, nullptr) << c.what << " node " << n;
      EXPECT_STREQ(t.nodes[n].code, c.codes[n]) << c.what << " node " << n;
      EXPECT_EQ(t.nodes[n].depth, std::strlen(c.codes[n])) << c.what << " node " << n;
    }
    EXPECT_EQ(f.Decode(0, 1), c.want) << c.what;
  }
}

TEST(StrIdxTab, WalkStopsBelowDepth127) {
  // A chain of 300 nodes along the 1-branches, deeper than any path may be.
  std::vector<Node> nodes;
  for (uint16_t i = 0; i < 299; i++) nodes.push_back({0, 0, static_cast<uint16_t>(i + 1)});
  nodes.push_back({1, 0, 0});
  writer::Bytes ones(38, 0xFF);
  TextFile f(HandTables({"\x02" "Deep\x01\x01\x01\x01"}, nodes, ones));
  ASSERT_TRUE(f.Opened());
  ASSERT_EQ(f.Loaded(), 1);
  const VtpbStrIdxTab& t = f.Tree();
  EXPECT_EQ(t.nodes[127].depth, 127u);
  EXPECT_EQ(std::string(t.nodes[127].code), std::string(127, '1'));
  EXPECT_EQ(t.nodes[127].parent, 126);
  EXPECT_EQ(t.nodes[128].code, nullptr);
  EXPECT_EQ(t.nodes[299].code, nullptr);
  // Decoding needs no codes: it follows the bits as far as they lead.
  EXPECT_EQ(f.Decode(0, 38), (Fields{"Deep", "", "", ""}));
}

}  // namespace
