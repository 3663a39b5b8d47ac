#include "access/dump_out.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/stream_text.h"

namespace {

// The pieces of one row, written through whichever sink Row chose; the
// number last, whose piece asks for the most room beyond what it writes.
template <class Sink>
void WriteRow(Sink& s, uint32_t i, const std::string& text) {
  s.Put("    ", 4);
  s.Hex(i, 4);
  s.Quoted(text.data(), text.size());
  s.HexBytes(reinterpret_cast<const uint8_t*>(text.data()), i % 7);
  s.Dec(static_cast<int64_t>(i) - 500, 5);
  s.Put("\n", 1);
}

// Rows straight into the buffer make the same bytes reach the stream at the
// same characters as the same pieces written one by one: how far the stream
// has got after every row is the same either way.
TEST(DumpOut, RowsReachTheStreamAsTheirPieces) {
  FILE* byRow = TempStream();
  FILE* byPiece = TempStream();
  ASSERT_TRUE(byRow && byPiece);
  std::vector<long> atRow;
  std::vector<long> atPiece;
  {
    DumpOut rows(byRow);
    DumpOut pieces(byPiece);
    for (uint32_t i = 0; i < 3000; i++) {
      // Rows of every length, many of them as long as a row gets.
      std::string text(i % 3 ? i * 37 % 256 : 255, static_cast<char>('a' + i % 26));
      constexpr size_t kMost = 4 + 8 + 2 + 255 + 3 * 6 + 24 + 1;
      rows.Row(kMost, [&](auto& s) { WriteRow(s, i, text); });
      WriteRow(pieces, i, text);
      atRow.push_back(std::ftell(byRow));
      atPiece.push_back(std::ftell(byPiece));
      ASSERT_EQ(rows.Count(), pieces.Count()) << i;
    }
  }
  EXPECT_EQ(atRow, atPiece);
  EXPECT_EQ(StreamText(byRow), StreamText(byPiece));
  std::fclose(byRow);
  std::fclose(byPiece);
}

}  // namespace
