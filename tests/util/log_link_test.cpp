/*
 * Makes Upg.log a symbolic link and checks that WriteLog drops the line without throwing, leaves
 * the link in place and neither changes nor creates its target.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_root.h"
#include "util/log.h"

namespace halv::util {
namespace {

TEST(WriteLog, ALogThatIsALinkIsNotWrittenThrough) {
  struct Case {
    const char* label;
    bool reached_exists;
  } cases[] = {{"a link to a file outside", true}, {"a link to nothing yet", false}};
  for (const Case& c : cases) {
    testing::TempRoot root;
    const std::filesystem::path outside = root.Root() / "mimo.txt";
    if (c.reached_exists)
      root.Put("mimo.txt", "cudzí");
    // The target needn't exist for the link to be made, which gives the second case.
    std::filesystem::create_symlink(outside, root.DriveC() / "Upg.log");
    EXPECT_NO_THROW(WriteLog(root.Env(), "nezapíše sa")) << c.label;
    // An append that followed the dangling link would create mimo.txt here.
    EXPECT_EQ(std::filesystem::exists(outside), c.reached_exists) << c.label;
    EXPECT_EQ(root.Get("mimo.txt"), c.reached_exists ? "cudzí" : "") << c.label;
    EXPECT_TRUE(std::filesystem::is_symlink(root.DriveC() / "Upg.log")) << c.label;
  }
}

}  // namespace
}  // namespace halv::util
