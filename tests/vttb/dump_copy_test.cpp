// The in-memory copies of the dump answer every read exactly as the
// catalogue does, warnings included, also where the table runs past the
// end of the file or a text past the end of its pool.
#include <gtest/gtest.h>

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

}  // namespace
