/*
 * Tests two text helpers: AsciiString, which shows control bytes in angle brackets and keeps every
 * other byte, and StrnCpy, which copies into a fixed-size field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access/text.h"

namespace {

TEST(AsciiString, ShowsControlBytesAndKeepsTheRest) {
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"A\x01" "B\x02\x09\xE4", "A<soh>B<stx><09>\xE4"},
      {"\x03\x1F\x7F\x20\x7E\x80\xFF", "<03><1f><7f> ~\x80\xFF"},
      {"\n\r", "<0a><0d>"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(AsciiString(c.in)), c.out);
}

TEST(AsciiString, CutsItsResultAt511Characters) {
  EXPECT_EQ(std::string(AsciiString(std::string(600, 'a').c_str())), std::string(511, 'a'));
  // 200 separators would take 1000 characters; the cut may fall inside one.
  std::string expanded;
  // 103 separators give 515 characters; 511 is 102 of them and the first '<' of the next.
  for (int i = 0; i < 103; i++) expanded += "<soh>";
  EXPECT_EQ(std::string(AsciiString(std::string(200, '\x01').c_str())), expanded.substr(0, 511));
}

TEST(StrnCpy, FillsAFixedField) {
  const struct {
    const char* src;
    int size;
    std::string field;  // the 8 bytes of the field afterwards; '#' was there before
  } cases[] = {
      {"abcdef", 4, std::string("abc\0####", 8)},
      {"ab", 6, std::string("ab\0\0\0\0##", 8)},
      {"abcdefghij", 8, std::string("abcdefg\0", 8)},
      {"", 6, std::string("\0#######", 8)},   // only the first byte is cleared
      {"abc", 1, std::string("\0#######", 8)},
      {"abc", 0, "########"},
      {"abc", -1, "########"},
      {nullptr, 6, "########"},
  };
  for (const auto& c : cases) {
    char field[8];
    std::memset(field, '#', sizeof field);
    StrnCpy(field, c.src, c.size);
    EXPECT_EQ(std::string(field, 8), c.field) << (c.src ? c.src : "null") << " " << c.size;
  }
  // A null destination is accepted without writing.
  StrnCpy(nullptr, "abc", 4);
}

}  // namespace
