/*
 * Tests the dump_row output helpers against the plain DumpOut calls they stand for. Hex and Dec
 * are first compared with printf's zero-padded formats over many values and widths. Then each row
 * from Rows() is written in two ways, once with DumpOut calls and once with ExactRow or
 * PrintfLine, each falling back on the plain calls when Done() returns false. Both ways write to
 * unbuffered temporary streams after a filler of many sizes, so the test can check that the bytes
 * reach the stream at the same moments, that the counts agree and that the final texts are equal.
 */
#include "vtpb/dump_row.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/stream_text.h"

namespace {

TEST(ExactRowFormat, HexAndDecimalMatchPrintf) {
  const uint32_t hex[] = {0, 1, 0xf, 0x10, 0xff, 0xabc, 0xffff, 0x10000, 0x123456, 0x1234567, 0x80000000u,
                          0xffffffffu};
  for (uint32_t v : hex) {
    for (int digits = 0; digits <= 8; digits++) {
      char mine[16];
      char ref[16];
      *dump_row::Hex(mine, v, digits) = 0;
      std::snprintf(ref, sizeof ref, "%0*x", digits, v);
      ASSERT_STREQ(mine, ref) << v << " " << digits;
    }
  }
  // The list covers INT64_MIN, whose magnitude does not fit in int64_t, and negative values, where
  // the width includes the minus sign: -9 with width 3 gives "-09".
  const int64_t dec[] = {0, 1, 9, 10, 99, 100, -1, -9, -10, 2147483647, -2147483647 - 1, INT64_MAX, INT64_MIN};
  for (int64_t v : dec) {
    for (int width = 0; width <= 20; width++) {
      char mine[32];
      char ref[32];
      *dump_row::Dec(mine, v, width) = 0;
      std::snprintf(ref, sizeof ref, "%0*" PRId64, width, v);
      ASSERT_STREQ(mine, ref) << v << " " << width;
    }
  }
}

// An unbuffered stream: what it holds is what the DumpOut has flushed.
class Stream {
 public:
  // With no buffering, each write DumpOut hands to the stream reaches the file at once, so the
  // file position measures exactly what has been flushed.
  Stream() : f_(TempStream()) { std::setvbuf(f_, nullptr, _IONBF, 0); }
  ~Stream() { std::fclose(f_); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  FILE* File() const { return f_; }
  long Flushed() const { return std::ftell(f_); }

 private:
  FILE* f_;
};

// A row printed with the DumpOut calls themselves, and the same row made
// with ExactRow or PrintfLine (which fall back on those calls).
struct RowCase {
  const char* name;
  std::function<void(DumpOut&)> calls;
  std::function<void(DumpOut&)> made;
};

// A Printf line of the text, made with ExactRow or PrintfLine.
void MadeLine(DumpOut& o, const std::string& s) {
  ExactRow r(o);
  // If ExactRow declines the row, PrintfLine is tried, and if that declines too, the text goes
  // through plain Printf.
  if (r.Printf().Add(s.c_str()).Done()) return;
  PrintfLine l(o);
  if (!l.Add(s.c_str()).Done()) o.Printf("%s", s.c_str());
}

std::vector<RowCase> Rows() {
  // fullField's text fills 63 of its 64 bytes, the longest a field of that array can hold, while
  // street is a std::string of the same 63 characters.
  static const std::string street(63, 's');
  static const char field[64] = "Hauptstrasse";
  static const char fullField[64] = "Bahnhofstrasse 12 in der Altstadt von Oberdorf am Seeufer, N-63";
  std::vector<RowCase> rows = {
      {"words",
       [](DumpOut& o) {
         o.Put("        ", 8);
         o.Hex(0x12, 4);
         o.Put(" ", 1);
         o.Hex(0x12345, 4);
         o.Put("\n", 1);
       },
       [](DumpOut& o) {
         ExactRow r(o);
         // When Done() returns false, the same calls as in the first form are made, so a declined
         // row must have left nothing written for the outputs to match.
         if (r.Put("        ", 8).Hex(0x12, 4).Put(" ", 1).Hex(0x12345, 4).Put("\n", 1).Done()) return;
         o.Put("        ", 8);
         o.Hex(0x12, 4);
         o.Put(" ", 1);
         o.Hex(0x12345, 4);
         o.Put("\n", 1);
       }},
      {"length",
       [](DumpOut& o) {
         o.Hex(0x83382f, 6);
         o.Printf("  -(0x%02x=%02d)->  ", 14u, 14);
       },
       [](DumpOut& o) {
         ExactRow r(o);
         if (r.Hex(0x83382f, 6).Printf().Add("  -(0x").AddHex(14, 2).AddChar('=').AddDec(14, 2).Add(")->  ").Done()) {
           return;
         }
         o.Hex(0x83382f, 6);
         PrintfLine l(o);
         // This row has no further fallback in the test, so a refused PrintfLine stops the run.
         if (!l.Add("  -(0x").AddHex(14, 2).AddChar('=').AddDec(14, 2).Add(")->  ").Done()) std::abort();
       }},
      {"fields",
       [](DumpOut& o) {
         o.Printf("%s - %s - %s", field, street.c_str(), fullField);
         o.Put("\n", 1);
       },
       [](DumpOut& o) {
         ExactRow r(o);
         r.Printf().AddField(field).Add(" - ").Add(street.c_str()).Add(" - ");
         if (r.AddField(fullField).Put("\n", 1).Done()) return;
         o.Printf("%s - %s - %s", field, street.c_str(), fullField);
         o.Put("\n", 1);
       }},
  };
  // Lines about as long as Printf's room, kept in the buffer or sent past
  // it; each on its own, as a warning may follow any of them.
  for (size_t n : {1022, 1023, 1024, 1025, 1500}) {
    rows.push_back({"long line", [n](DumpOut& o) { o.Printf("%s", std::string(n, 'x').c_str()); },
                    [n](DumpOut& o) { MadeLine(o, std::string(n, 'x')); }});
  }
  return rows;
}

TEST(ExactRow, FlushesWhereTheCallsItStandsForFlush) {
  const std::string filler(DumpOut::kSize, '.');
  for (const RowCase& row : Rows()) {
    // Steps of 797 until the filler gets within 2100 characters of kSize, then every single length
    // up to kSize, so each row is tried at every start position where it could cross the buffer's
    // end.
    for (size_t fill = 0; fill <= DumpOut::kSize; fill += fill + 2100 < DumpOut::kSize ? 797 : 1) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << fill << " characters before");
      Stream a, b;
      {
        DumpOut calls(a.File());
        DumpOut made(b.File());
        calls.Put(filler.data(), fill);
        made.Put(filler.data(), fill);
        // Three rows in a row, so later rows start at the offsets earlier ones left behind.
        for (int k = 0; k < 3; k++) {
          row.calls(calls);
          row.made(made);
          // Flushed positions are compared after every row, not only at the end, to catch a helper
          // that flushes earlier or later than the calls it stands for.
          ASSERT_EQ(a.Flushed(), b.Flushed()) << "row " << k;
          ASSERT_EQ(calls.Count(), made.Count()) << "row " << k;
        }
      }
      ASSERT_EQ(StreamText(a.File()), StreamText(b.File()));
    }
  }
}

}  // namespace
