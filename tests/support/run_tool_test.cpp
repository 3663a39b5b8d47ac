// The harness itself: what a test passes reaches navdump byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"

namespace {

// Arguments reach the program unchanged: blanks, quotes, backslashes before a
// quote and characters a shell would take as operators.
TEST(RunTool, ArgumentsArriveUnchanged) {
  for (const std::string word : {"-a b", "-\"q\"", "-x\\", "-x\\\"y", "-%PATH%&|<>^()", "-'s'"}) {
    ToolRun r = RunNavdump({word});
    EXPECT_EQ(r.status, 1) << word;
    const std::string message = NavdumpProgram() + ": ERROR: invalid cmdline arg: '" + word + "'\n";
    EXPECT_EQ(r.err.substr(0, TextModeBytes(message).size()), TextModeBytes(message)) << word;
  }
}

// An empty word is a word of its own: here the command word, which is
// unknown, so "-x" after it is never looked at.
TEST(RunTool, EmptyArgumentIsKept) {
  ToolRun r = RunNavdump({"", "-x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
