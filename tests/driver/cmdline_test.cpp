/*
 * Runs the navdump binary with given words in a fresh temporary working directory and checks its
 * exit status, its stdout and its exact stderr. The cases cover usage output, parse errors,
 * options that lack a value, unknown commands, the -file requirement of dump, and the order in
 * which -out is opened relative to the command word. Usage and error text go to stderr, and stdout
 * stays empty in every case here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tool.h"
#include "writer/byte_writer.h"

namespace {

// The program name in the messages is the first word of the command line,
// which the runner gives as the binary's path.
const std::string kProg = NavdumpProgram();

// Expected usage text. It must match the program's bytes exactly, spelling included, and it names
// the binary in both the first line and the example.
std::string Usage() {
  return "Usage: " + kProg + " [flags] <commands>\n"
         "    Flags:\n"
         "        -dir <dir>       directory containing map files\n"
         "        -out <file>      write output fo <file>\n"
         "        -lang <lang>     use <lang> for language dependent strings (default: GER)\n"
         "        -help            this help message\n"
         "    Commands:\n"
         "        langs            list all languages available\n"
         "        cats             list all POI categories by name\n"
         "        pois <catId>     list POI's for category <catId>\n"
         "        stats            print the statistics for the map\n"
         "    Example:\n"
         "        " + kProg + " -dir \"C:\\Programme\\VelmaroApps\\New Maps\\DEUTSCHLAND\" stats\n"
         "\n";
}

// One run: the argument words, the stderr text before TextModeBytes, and the exit status.
struct Case {
  std::vector<std::string> args;
  std::string err;
  int status;
};

void ExpectRuns(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string line;
    // Each word is bracketed in the trace so empty words and words with spaces stay visible.
    for (const std::string& a : c.args) line += " [" + a + "]";
    SCOPED_TRACE("navdump" + line);
    // A new directory per case keeps files created by one -out value from affecting the next case.
    TempDir cwd;  // an -out value such as "-help" creates its file here
    ToolRun r = RunNavdump(c.args, cwd.Path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, TextModeBytes(c.err));
  }
}

TEST(CommandLine, UsageAndParsingErrors) {
  // With no words at all the usage is printed with status 1, but -help gives status 0. Words are
  // read left to right, so a bad word before -help is reported first, while anything after -help
  // is not examined. Option names are case-sensitive.
  ExpectRuns({
      {{}, Usage(), 1},
      {{"-help"}, Usage(), 0},
      {{"-dir", "X", "-help", "-x"}, Usage(), 0},  // words after -help are not looked at
      {{"-x", "stats"}, kProg + ": ERROR: invalid cmdline arg: '-x'\n" + Usage(), 1},
      {{"-x", "-help"}, kProg + ": ERROR: invalid cmdline arg: '-x'\n" + Usage(), 1},
      {{"-Dir", "X", "stats"}, kProg + ": ERROR: invalid cmdline arg: '-Dir'\n" + Usage(), 1},
      {{"-", "stats"}, kProg + ": ERROR: invalid cmdline arg: '-'\n" + Usage(), 1},
      {{"-dir", "X"}, Usage(), 1},  // no command word
      {{"-lang", "ENG", "-out"}, kProg + ": ERROR: option '-out' needs argument!\n" + Usage(), 1},
  });
}

TEST(CommandLine, EveryOptionNeedsItsValue) {
  std::vector<Case> cases;
  // -file, -poi, -map and -tab are accepted although the usage does not list them.
  for (const char* option : {"-dir", "-file", "-out", "-poi", "-map", "-tab", "-lang"}) {
    cases.push_back({{option}, kProg + ": ERROR: option '" + option + "' needs argument!\n" + Usage(), 1});
    // Any word is a value, even one that looks like an option.
    cases.push_back({{option, "-help", "nosuchcommand"}, "", 0});
  }
  ExpectRuns(cases);
}

TEST(CommandLine, UnknownCommandWordsDoNothing) {
  ExpectRuns({
      {{"nosuchcommand"}, "", 0},
      {{"STATS"}, "", 0},  // command words are compared exactly
      {{""}, "", 0},       // the empty word is a command word too
      {{"-lang", "ENGLISH", "nosuch", "-x"}, "", 0},  // words after the command are not options
  });
}

TEST(CommandLine, DumpNeedsAFile) {
  // This error carries no program-name prefix and no usage, unlike the parse errors.
  ExpectRuns({
      {{"dump"}, "ERROR: must specify -file for dump mode\n", 1},
      {{"-dir", "X", "dump"}, "ERROR: must specify -file for dump mode\n", 1},
  });
}

TEST(CommandLine, OutputFileIsOpenedBeforeTheCommandWord) {
  TempDir dir;
  std::string report = dir.File("R.txt");
  // The old content "old" shows that -out truncates an existing file.
  ASSERT_TRUE(writer::WriteFile(report, {'o', 'l', 'd'}));
  ToolRun r = RunNavdump({"-out", report, "nosuchcommand"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(FileExists(report));
  // Even an unknown command, which prints nothing, leaves the file opened and emptied.
  EXPECT_EQ(ReadFileBytes(report), "");  // emptied

  std::string fresh = dir.File("new.txt");
  r = RunNavdump({"-out", fresh, "nosuchcommand"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(FileExists(fresh));

  // The dump error comes after the output was opened.
  std::string dumpReport = dir.File("dump.txt");
  // The file exists although dump fails, so -out is handled before dump's -file check.
  r = RunNavdump({"-out", dumpReport, "dump"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, TextModeBytes("ERROR: must specify -file for dump mode\n"));
  EXPECT_TRUE(FileExists(dumpReport));
}

TEST(CommandLine, OutputFileThatCannotBeOpened) {
  TempDir dir;
  std::string bad = dir.File("no/such/dir/R.txt");
  ExpectRuns({
      {{"-out", bad, "stats"}, "ERROR: cannot open '" + bad + "' for output...\n", 1},
      {{"-out", bad, "nosuchcommand"}, "ERROR: cannot open '" + bad + "' for output...\n", 1},
  });
}

TEST(CommandLine, ReportsGoToTheOutputFile) {
  TempDir dir;
  std::string fav = dir.File("fav.dat");
  writer::ByteWriter w;
  // The favourites file holds a single name, "Hi", written with Text16.
  w.Text16("Hi");
  ASSERT_TRUE(writer::WriteFile(fav, w.Data()));
  std::string report = dir.File("R.txt");
  ToolRun r = RunNavdump({"-out", report, "-file", fav, "dump"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  const std::string head = TextModeBytes("\nFAV 1: Hi\n");
  // Only the start of the report is compared; the dump continues past the name.
  EXPECT_EQ(ReadFileBytes(report).substr(0, head.size()), head);
}

}  // namespace
