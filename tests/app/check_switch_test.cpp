// The dry-run switch among the others: a word of its own, in any letter case, with "--json" only
// after it, and every other word left for the switches of a run.
#include <gtest/gtest.h>

#include <string>

#include "app/dry_run.h"

namespace halv::app {
namespace {

TEST(CheckSwitchTest, ReadsTheSwitchAndLeavesTheRest) {
  struct Case {
    std::string arguments;
    bool check, json;
    std::string rest;
  } cases[] = {
      {"/check", true, false, ""},
      {"/CHECK --json", true, true, ""},
      {"/Check  /dir=\"C:\\Halv ora\\\" --json", true, true, "/dir=\"C:\\Halv ora\\\""},
      {"--json /check", true, false, "--json"},  // the format belongs to the switch before it
      {"/A /X", false, false, "/A /X"},
      {"/checked", false, false, "/checked"},
      {"/check --JSON", true, false, "--JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CheckSwitch read = ReadCheckSwitch(c.arguments);
    EXPECT_EQ(read.check, c.check);
    EXPECT_EQ(read.json, c.json);
    EXPECT_EQ(read.rest, c.rest);
  }
}

}  // namespace
}  // namespace halv::app
