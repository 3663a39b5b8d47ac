/*
 * Checks that running with no arguments fails, printing usage on standard error.
 */
#include <gtest/gtest.h>

#include "support/run_tool.h"

TEST(Smoke, NoArgumentsPrintsUsage) {
  ToolRun r = RunNavdump({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Usage: "), std::string::npos);
}
