// The in-memory copies and windows of the dump answer every read exactly as
// the catalogue does, warnings included, also where the table runs past the
// end of the file or a text past the end of its pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "access/reads.h"

#include "support/tab_dump.h"
#include "support/tab_fixture.h"
#include "vttb/dump_copy.h"

namespace {

using writer::Bytes;
using writer::TabFile;

// Every value and every text of table t, read one way, with the warnings.
std::string ReadAll(VttbHandle* h, int t, TabCopy* copy) {
  testing::internal::CaptureStderr();
  std::string s;
  uint32_t elems = VtxbTabElems(h->tabs, t);
  for (uint32_t i = 0; i < elems + 2; i++) {
    uint32_t v = 0xdeadbeef;
    int ok = copy ? copy->GetVal(i, &v) : VtxbTabGetVal(h->fd, h->tabs, t, i, &v);
    s += Fmt("v%u=%d:%x ", i, ok, v);
  }
  uint32_t bits = VtxbTabBitsOrLen(h->tabs, t);
  for (uint32_t off = 0; off < bits + 2 && off < 80; off++) {
    const char* text = copy ? copy->GetLine(off) : VtxbTabGetLine(h->fd, h->tabs, t, off);
    s += Fmt("t%u=%s ", off, text ? text : "<null>");
  }
  return s + "\n" + testing::internal::GetCapturedStderr();
}

TEST(TabDumpCopy, AnswersAsTheCatalogue) {
  TabFile town;
  town.cities = {"Aachen", "Bonn"};
  town.plzs = {"52062"};
  town.streets = {TabStreetOf("Markt", writer::kTabNone, {})};
  town.overrides[1].values = std::vector<uint32_t>{1, 0xfffffff, 3, 0xabcdef};
  town.overrides[1].bits = 28;
  town.overrides[2].values = std::vector<uint32_t>{0x80000000u, 7};
  town.overrides[2].bits = 32;
  town.overrides[2].bitsOrLen = 40;  // read as 32-bit values, and as a text area
  Bytes whole = writer::BuildTabFile(town);

  // The pool's last text without its NUL: it runs on into the next table.
  TabFile open = town;
  Bytes pool = {'A', 'a', 'c', 'h', 'e', 'n', 0, 'B', 'o', 'n', 'n', 0};
  pool.resize(40, 'x');
  open.overrides[0].bytes = pool;
  open.overrides[0].bitsOrLen = 40;

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {{"whole", whole}, {"open pool", writer::BuildTabFile(open)}};
  // Cut inside table 1, and inside table 2.
  Bytes cut1 = whole;
  cut1.resize(TabDescriptorOf(whole, 1).addr + 6);
  cases.push_back({"cut in table 1", cut1});
  Bytes cut2 = whole;
  cut2.resize(TabDescriptorOf(whole, 2).addr + 5);
  cases.push_back({"cut in table 2", cut2});

  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(writer::WriteFile(dir.File("WCE_A.TAB"), c.bytes));
    TabPtr tab(VTTB_Open(dir.File("WCE_A.TAB").c_str(), stderr));
    ASSERT_TRUE(tab);
    for (int t : {0, 1, 2, 4, 24}) {
      TabCopy copy(tab.get(), t);
      EXPECT_EQ(ReadAll(tab.get(), t, &copy), ReadAll(tab.get(), t, nullptr)) << c.what << ", table " << t;
    }
  }
}

// A file with a table larger than a window, cut at each of several
// places; every read through a walk, a window or the copies of a dump
// against the catalogue's.
struct CutFile {
  const char* what;
  Bytes bytes;
};

std::vector<CutFile> LargeTableCuts() {
  TabFile f;
  f.cities = {"Aachen", "Bonn"};
  f.plzs = {"52062"};
  f.streets = {TabStreetOf("Markt", writer::kTabNone, {})};
  std::vector<uint32_t> values(60000);
  for (uint32_t i = 0; i < values.size(); i++) values[i] = (i * 2654435761u) & 0x7ffff;
  f.overrides[1].values = values;  // 19 bits: 142,500 bytes, over two windows
  f.overrides[1].bits = 19;
  Bytes whole = writer::BuildTabFile(f);
  uint32_t addr = TabDescriptorOf(whole, 1).addr;
  std::vector<CutFile> cuts = {{"whole", whole}};
  for (uint32_t cut : {addr + 1u, addr + 65535u, addr + 65536u, addr + 65541u, addr + 100000u}) {
    Bytes b = whole;
    b.resize(cut);
    cuts.push_back({"cut", b});
  }
  return cuts;
}

TEST(TabDumpCopy, WalksAndWindowsAnswerAsTheCatalogue) {
  for (const CutFile& c : LargeTableCuts()) {
    TempDir dir;
    ASSERT_TRUE(writer::WriteFile(dir.File("WCE_A.TAB"), c.bytes));
    TabPtr tab(VTTB_Open(dir.File("WCE_A.TAB").c_str(), stderr));
    ASSERT_TRUE(tab);
    VttbHandle* h = tab.get();
    uint32_t elems = VtxbTabElems(h->tabs, 1);
    std::string what = std::string(c.what) + " at " + std::to_string(c.bytes.size());

    // Values: forward through a walk (window or copy), and at random
    // through a copy, against the catalogue.
    for (bool held : {false, true}) {
      TabCopies copies(h);
      if (held) copies.Of(1);
      TabWalk walk = copies.Walk(1, 0);
      // Up to a few failed reads: those after them fail alike.
      auto values = [&](const std::function<int(uint32_t, uint32_t*)>& get) {
        testing::internal::CaptureStderr();
        std::string s;
        int failed = 0;
        for (uint32_t i = 0; i < elems + 2 && failed < 4; i++) {
          uint32_t v = 0xdeadbeef;
          int ok = get(i, &v);
          failed += !ok;
          s += Fmt("%u=%d:%x ", i, ok, v);
        }
        return s + testing::internal::GetCapturedStderr();
      };
      std::string mine = values([&](uint32_t i, uint32_t* v) { return walk.GetVal(i, v); });
      std::string theirs = values([&](uint32_t i, uint32_t* v) { return VtxbTabGetVal(h->fd, h->tabs, 1, i, v); });
      EXPECT_EQ(mine, theirs) << what << (held ? ", copy" : ", window");
    }

    // Bytes, numbers and texts at every offset near the cut and the window
    // edges, through one window going forward.
    TabCopies copies(h);
    FileWindow& window = copies.Window(1);
    uint32_t size = static_cast<uint32_t>(c.bytes.size());
    std::vector<uint32_t> offsets;
    for (uint32_t base : {0u, 65536u - 8, size - 8}) {
      for (uint32_t k = 0; k < 16; k++) offsets.push_back(base + k);
    }
    std::sort(offsets.begin(), offsets.end());
    testing::internal::CaptureStderr();
    std::string mine;
    for (uint32_t at : offsets) {
      uint32_t u24 = 7;
      uint8_t u8 = 7;
      const char* text = nullptr;
      size_t len = 0;
      int a = window.GetU24(at, &u24);
      int b = window.GetU8(at, &u8);
      int used = window.GetLine(at, &text, &len);
      mine += Fmt("%u: %d %x %d %x %d '%s'\n", at, a, u24, b, u8, used, std::string(text, len).c_str());
    }
    mine += testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    std::string theirs;
    for (uint32_t at : offsets) {
      uint32_t u24 = 7;
      uint8_t u8 = 7;
      const char* text = nullptr;
      int a = GetU24Addr(h->fd, at, &u24);
      int b = GetU8Addr(h->fd, at, &u8);
      int used = GetLineAddr(h->fd, at, &text);
      theirs += Fmt("%u: %d %x %d %x %d '%s'\n", at, a, u24, b, u8, used, text);
    }
    theirs += testing::internal::GetCapturedStderr();
    EXPECT_EQ(mine, theirs) << what;
  }
}

}  // namespace
