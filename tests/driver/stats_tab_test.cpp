/*
 * Runs the stats command on a TAB file written to a temporary directory and checks the TAB half of
 * the report exactly. ExpectOnlyPoiError checks that standard error carries nothing but the
 * cannot-open lines of the POI half. Street builds a TabStreet from a name, its city/PLZ entry and
 * optional cities. The expected path follows the host: where file names ignore case, discovery
 * reports the lower-case form.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/host_system.h"
#include "support/run_tool.h"
#include "writer/tab_writer.h"

namespace {

using writer::TabFile;
using writer::TabStreet;

// Only the name, the 0-based city/PLZ entry and the city list are set; every other TabStreet field
// keeps its default.
TabStreet Street(const std::string& name, uint32_t cityPlz, std::vector<uint32_t> cities = {}) {
  TabStreet s;
  s.name = name;
  s.cityPlz = cityPlz;
  s.cities = std::move(cities);
  return s;
}

// The POI half has no file here: all it may add is its error line.
void ExpectOnlyPoiError(const std::string& err) {
  // rfind at position 0 tests only for a prefix, so any line that does not start with the
  // cannot-open message fails and is shown.
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) EXPECT_EQ(line.rfind("ERROR: cannot open file '", 0), 0u) << line;
}

TEST(StatsCommand, PrintsTheTabHalf) {
  TempDir dir;
  TabFile f;
  f.cities = {"Aachen", "Bonn", "Celle", "Dorsten"};
  f.plzs = {"10000", "20000", "30000"};
  // Entries 2 and 3 both begin with city 3, so D-Weg and E-Weg give Dorsten its two streets.
  f.cityPlz = {{0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 1, 1}, {3, 3, 2, 2}};
  // Aachen and Dorsten have two streets, Bonn and Celle one; 10000 (in
  // city 0) and 20000 two, 30000 one.
  f.streets = {Street("A-Weg", 0), Street("B-Weg", 0, {0, 2}), Street("C-Weg", 1), Street("D-Weg", 2),
               Street("E-Weg", 3)};
  writer::Bytes bytes = writer::BuildTabFile(f);
  // The upper-case name is written on disk, and the report path below shows which case form
  // discovery matched.
  ASSERT_TRUE(writer::WriteFile(dir.File("WCE_A.TAB"), bytes));

  // Only -dir is given and the directory holds no POI file, so the POI half adds only its error
  // line.
  ToolRun r = RunNavdump({"-dir", dir.Path(), "stats"});
  EXPECT_EQ(r.status, 0);
  // The total exceeds the unique count by one because B-Weg, with its extra cities, counts twice.
  // Ties at the min and max list every city or PLZ in table order.
  EXPECT_EQ(r.out, TextModeBytes(
            "\n"
            "Statistics for TAB file: " + dir.File(kFileNamesIgnoreCase ? "wce_a.tab" : "WCE_A.TAB") + "\n"
            "-----------------------------------------------------------------\n"
            "    File length:          " + std::to_string(bytes.size()) + " Bytes\n"
            "    # of Cities:          4\n"
            "    # of PLZ:             3\n"
            "    Unique # of Streets:  5\n"
            "    Total # of Streets:   6\n"
            "\n"
            "    Cities with min. number (1) of streets: 2\n"
            "        Bonn\n"
            "        Celle\n"
            "\n"
            "    Cities with max. number (2) of streets: 2\n"
            "        Aachen\n"
            "        Dorsten\n"
            "\n"
            "    PLZ's with min. number (1) of streets: 1\n"
            "        30000 = Dorsten\n"
            "\n"
            "    PLZ's with max. number (2) of streets: 2\n"
            "        10000 = Aachen\n"
            "        20000 = Bonn\n"
            "\n"));
  ExpectOnlyPoiError(r.err);
}

TEST(StatsCommand, EmptyTablesAndNoTabFile) {
  TempDir dir;
  TabFile f;
  // fileLen overrides the stored length, and the report prints that stored value as signed 32
  // bits, so 0x80000000 shows as -2147483648 instead of the real size.
  f.fileLen = 0x80000000u;
  // The mixed-case name is still found, and where names are case sensitive the report shows it
  // exactly as written.
  ASSERT_TRUE(writer::WriteFile(dir.File("WCE_A.tab"), writer::BuildTabFile(f)));
  ToolRun r = RunNavdump({"-dir", dir.Path(), "stats"});
  EXPECT_EQ(r.status, 0);
  // With empty tables every count is 0, and each min/max block shows 0 with no names under it.
  EXPECT_EQ(r.out, TextModeBytes(
            "\n"
            "Statistics for TAB file: " + dir.File(kFileNamesIgnoreCase ? "wce_a.tab" : "WCE_A.tab") + "\n"
            "-----------------------------------------------------------------\n"
            "    File length:          -2147483648 Bytes\n"
            "    # of Cities:          0\n"
            "    # of PLZ:             0\n"
            "    Unique # of Streets:  0\n"
            "    Total # of Streets:   0\n"
            "\n"
            "    Cities with min. number (0) of streets: 0\n"
            "\n"
            "    Cities with max. number (0) of streets: 0\n"
            "\n"
            "    PLZ's with min. number (0) of streets: 0\n"
            "\n"
            "    PLZ's with max. number (0) of streets: 0\n"
            "\n"));
  ExpectOnlyPoiError(r.err);

  TempDir empty;
  // A directory with no TAB file prints nothing on standard output and still exits 0.
  r = RunNavdump({"-dir", empty.Path(), "stats"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  ExpectOnlyPoiError(r.err);
}

}  // namespace
