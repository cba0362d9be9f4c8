/*
 * Checks how an Env starts programs from a Windows command line and how it reports its own and the
 * system folder. A shell script stands in for the program and records what reached it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/env.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

TEST(ProcessTest, RunsAMappedProgramWithWindowsArgumentsAndReturnsItsExitCode) {
  testing::TempRoot root;
  // The script writes one argument per line beside itself and exits with 3. Quotes inside an
  // argument group it and vanish, and a\\\"b arrives as a\"b.
  const fs::path tool =
      root.Put("drive_c/Program Files/Nástroj/tool.sh",
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 3\n");
  // Without the execute permission the script could not be started.
  fs::permissions(tool, fs::perms::owner_all);
  Env& env = root.Env();
  const int code =
      env.RunProcess("\"c:\\program files\\nástroj\\TOOL.SH\" /dir=\"C:\\Halv Upg\" /silent a\\\\\\\"b");
  EXPECT_EQ(code, 3);
  EXPECT_EQ(root.Get("drive_c/Program Files/Nástroj/args.txt"), "/dir=C:\\Halv Upg\n/silent\na\\\"b\n");
  EXPECT_EQ(env.WindowsPath(tool.parent_path()), "C:\\Program Files\\Nástroj");
}

TEST(ProcessTest, MissingProgramIsAnErrorNamingIt) {
  testing::TempRoot root;
  try {
    root.Env().RunProcess("C:\\Nie\\HalvXUpg.exe /silent");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("C:\\Nie\\HalvXUpg.exe"), std::string::npos) << e.Description();
  }
}

TEST(ProcessTest, OwnAndSystemFolders) {
  // The prefix need not exist: the test program lies outside it and is therefore named through Z:.
  const std::unique_ptr<Env> owned = NewHostEnv("/nonexistent-prefix");
  Env& env = *owned;
  const std::string own = env.OwnFolder();
  EXPECT_EQ(own.rfind("Z:\\", 0), 0u) << own;
  EXPECT_NE(own.back(), '\\');
  EXPECT_TRUE(env.FileExists(own + "\\" + fs::read_symlink("/proc/self/exe").filename().string()));
  // This folder ends in a backslash, unlike OwnFolder.
  EXPECT_EQ(env.SystemFolder(), "C:\\windows\\system32\\");
}

}  // namespace
}  // namespace halv::platform
