/*
 * Tests the table list against one fixture file and a five-table list that SetUp builds by writing
 * each table's fields directly: accessors by table number, packed element reads, bounded text
 * reads and copies into fixed fields. Every test gets a fresh file and list, and TearDown frees
 * the list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access/tablist.h"
#include "support/open_file.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A file with a 3-bit table at 16, a 40-byte text area at 32, an 8-bit
// table at 100 whose offset 1000 reaches a text at 1100, a table with no
// data, and a text area at 80 read as 32-bit elements.
class TabListTest : public testing::Test {
 protected:
  static writer::Bytes FileBytes() {
    writer::ByteWriter w;
    // The 3-bit elements of 0x031A read least significant bit first: bits 0-2 give 2, bits 3-5
    // give 3, bits 6-8 give 4 across both bytes, bits 9-11 give 1 and bits 12-14 give 0.
    w.PadTo(16).Raw({0x1A, 0x03});
    w.PadTo(32).Text("first").Text("second");
    w.PadTo(80).Raw({0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89});
    w.PadTo(1100).Text("far away");
    return w.Data();
  }

  void SetUp() override {
    // A count of 0 gives a null list, as the accessor test checks.
    list = VtxbTabListNew(5);
    ASSERT_NE(list, nullptr);
    Set(0, 16, 5, 3);
    Set(1, 32, 2, 40);
    Set(2, 100, 2000, 8);
    Set(3, 500, 7, 0);
    Set(4, 80, 2, 40);  // a text area read as 32-bit elements
    // Only table 0 has min and max; element reads return the stored value without adding min.
    list->tabs[0].min = 1;
    list->tabs[0].max = 4;
  }
  void TearDown() override { VtxbTabListFree(list); }

  void Set(int n, uint32_t addr, uint32_t elems, uint32_t bitsOrLen) {
    list->tabs[n].addr = addr;
    list->tabs[n].elems = elems;
    list->tabs[n].bitsOrLen = bitsOrLen;
  }

  // The file is built before SetUp runs, so every table points into bytes that already exist.
  OpenFile file{FileBytes()};
  VtxbTabList* list = nullptr;
};

TEST_F(TabListTest, FieldAccessorsRefuseBadTableNumbers) {
  EXPECT_EQ(VtxbTabAddr(list, 1), 32u);
  EXPECT_EQ(VtxbTabElems(list, 1), 2u);
  EXPECT_EQ(VtxbTabBitsOrLen(list, 1), 40u);
  EXPECT_EQ(VtxbTabMin(list, 0), 1u);
  EXPECT_EQ(VtxbTabMax(list, 0), 4u);
  // With five tables, -1 and 5 are both out of range: accessors give 0, element reads fail leaving
  // the output as it was, and text reads give null.
  for (int32_t n : {-1, 5}) {
    EXPECT_EQ(VtxbTabAddr(list, n), 0u);
    EXPECT_EQ(VtxbTabElems(list, n), 0u);
    EXPECT_EQ(VtxbTabBitsOrLen(list, n), 0u);
    EXPECT_EQ(VtxbTabMin(list, n), 0u);
    EXPECT_EQ(VtxbTabMax(list, n), 0u);
    uint32_t v = 77;
    EXPECT_EQ(VtxbTabGetVal(file.Fd(), list, n, 0, &v), 0);
    EXPECT_EQ(v, 77u);
    EXPECT_EQ(VtxbTabGetLine(file.Fd(), list, n, 0), nullptr);
  }
  EXPECT_EQ(VtxbTabAddr(nullptr, 0), 0u);
  EXPECT_EQ(VtxbTabGetLine(file.Fd(), nullptr, 0, 0), nullptr);
  EXPECT_EQ(VtxbTabListNew(0), nullptr);
}

TEST_F(TabListTest, GetValReadsPackedElements) {
  const struct {
    int32_t n;
    uint32_t i;
    int result;
    uint32_t value;
  } cases[] = {
      {0, 0, 1, 2}, {0, 1, 1, 3}, {0, 2, 1, 4},  // element 2 spans both bytes; min is not added
      {0, 3, 1, 1}, {0, 4, 1, 0},
      {0, 5, 0, 77},                             // index equal to elems: untouched
      {4, 0, 1, 0x12345678}, {4, 1, 1, 0x89ABCDEF},
      {3, 6, 1, 0},                              // no data: every element is 0
      {3, 7, 0, 77},
  };
  for (const auto& c : cases) {
    uint32_t v = 77;
    EXPECT_EQ(VtxbTabGetVal(file.Fd(), list, c.n, c.i, &v), c.result) << c.n << "/" << c.i;
    EXPECT_EQ(v, c.value) << c.n << "/" << c.i;
  }
  // A null output pointer makes the read fail.
  EXPECT_EQ(VtxbTabGetVal(file.Fd(), list, 0, 0, nullptr), 0);
  // Element reads go through the table's own window, not the file's slots.
  EXPECT_EQ(list->tabs[0].slot.valid, 1);
  EXPECT_EQ(list->tabs[0].slot.first, 16u);
  EXPECT_EQ(file.Slot(0)->valid, 0);
}

TEST_F(TabListTest, GetValBeyondTheEndOfTheFileFails) {
  // Table 0 now starts at 1107, so element 2 lies at 1109, one past the last byte of "far away"
  // and its NUL; the warning gives that address in hex as 455.
  Set(0, 1107, 100, 8);
  uint32_t v = 77;
  CaptureStderr();
  EXPECT_EQ(VtxbTabGetVal(file.Fd(), list, 0, 2, &v), 0);
  EXPECT_EQ(GetCapturedStderr(),
            "WARNING: ReadCache(): read (addr=455) returned ERROR!\n"
            "ERROR: GetBitsAddr(): byteAddr(1109) not in [0..0]\n");
}

// Table 1's length of 40 bounds its offsets, offset 8 starts inside "second", and table 0's bytes
// read as text end at the zero padding after them.
TEST_F(TabListTest, GetLineBoundsOnlyTextAreas) {
  const struct {
    int32_t n;
    uint32_t offset;
    const char* text;  // null: refused
  } cases[] = {
      {1, 0, "first"}, {1, 6, "second"}, {1, 8, "cond"},
      {1, 39, ""}, {1, 40, nullptr},             // a 40-byte area takes offsets 0 to 39
      {2, 1000, "far away"},                     // a packed table has no bound
      {0, 0, "\x1A\x03"},
  };
  for (const auto& c : cases) {
    const char* text = VtxbTabGetLine(file.Fd(), list, c.n, c.offset);
    if (!c.text) {
      EXPECT_EQ(text, nullptr) << c.n << "/" << c.offset;
    } else {
      ASSERT_NE(text, nullptr) << c.n << "/" << c.offset;
      EXPECT_STREQ(text, c.text);
    }
  }
}

TEST_F(TabListTest, CopyLineFillsAFixedField) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // A size of 1 here leaves the field untouched, unlike StrnCpy, which clears its first byte.
  VtxbTabCopyLine(file.Fd(), list, 1, 0, buf, 1);
  EXPECT_EQ(std::string(buf, 8), "########");
  VtxbTabCopyLine(file.Fd(), list, 1, 6, buf, 4);
  EXPECT_EQ(std::string(buf, 8), std::string("sec\0####", 8));
  // A text shorter than the field is padded with NULs to its end.
  VtxbTabCopyLine(file.Fd(), list, 1, 0, buf, 8);
  EXPECT_EQ(std::string(buf, 8), std::string("first\0\0\0", 8));
  std::memset(buf, '#', sizeof buf);
  // A bad table number clears only the first byte.
  VtxbTabCopyLine(file.Fd(), list, 9, 0, buf, 8);
  EXPECT_EQ(std::string(buf, 8), std::string("\0#######", 8));
  VtxbTabCopyLine(file.Fd(), list, 1, 40, buf, 8);
  EXPECT_EQ(buf[0], 0);
  VtxbTabCopyLine(file.Fd(), list, 1, 0, nullptr, 8);
}

TEST_F(TabListTest, TextBeyondTheEndOfTheFileIsEmpty) {
  CaptureStderr();
  // Offset 5000 from table 2's address 100 is 5100, shown as 13ec in the warning; past the file
  // the text is empty rather than refused.
  const char* text = VtxbTabGetLine(file.Fd(), list, 2, 5000);
  EXPECT_EQ(GetCapturedStderr(), "WARNING: ReadCache(): read (addr=13ec) returned ERROR!\n");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
}

}  // namespace
