// On Windows RunProcess starts a mapped program with the caller's arguments as they were written
// and returns the child's exit code; a missing program is the same error as on Linux.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/env.h"
#include "platform/error.h"
#include "platform/win32/wide.h"
#include "support/temp_root.h"
#include "win32_child.h"

namespace halv::platform {
namespace {
namespace fs = std::filesystem;

class Win32ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = root_.DriveC() / L"Program Files" / L"Nástroj" / L"tool.exe";
    fs::create_directories(tool_.parent_path());
    fs::copy_file(testing::TestChildProgram(), tool_);
  }

  testing::TempRoot root_;
  fs::path tool_;
};

TEST_F(Win32ProcessTest, ChildGetsEveryArgumentAsWrittenAndItsExitCodeComesBack) {
  struct Case {
    const char* arguments;
    int code;
    std::string received;  // by the child's own splitting, one a line
  };
  const Case cases[] = {
      {"", 0, ""},
      {"/dir=\"C:\\Halv Upg\" /silent a\\\\\\\"b", 3, "/dir=C:\\Halv Upg\n/silent\na\\\"b\n"},
      {"\"Účtovníctvo 2024\" Žluťoučký \"kôň úpěl\" ďábelské_ódy", 255,
       "Účtovníctvo 2024\nŽluťoučký\nkôň úpěl\nďábelské_ódy\n"},
      {"\"\" x\\\\y\\\\ \"z\\\\\"", 70, "\nx\\\\y\\\\\nz\\\n"},
  };
  // The child is told the host path of the program as the caller spelled it.
  const std::string tool = "c:\\program files\\Nástroj\\TOOL.EXE";
  const std::string program = win32::Narrow(root_.Env().HostPath(tool).wstring());
  for (const Case& c : cases) {
    const int code =
        root_.Env().RunProcess("\"" + tool + "\" args " + std::to_string(c.code) + " " + c.arguments);
    EXPECT_EQ(code, c.code) << c.arguments;
    EXPECT_EQ(root_.Get("drive_c/Program Files/Nástroj/args.txt"), program + "\n" + c.received)
        << c.arguments;
  }
}

TEST_F(Win32ProcessTest, MissingProgramIsFileNotFoundNamingIt) {
  for (const char* program : {"C:\\Nie\\HalvXUpg.exe", "C:\\Program Files\\Nástroj"}) {
    try {
      root_.Env().RunProcess("\"" + std::string(program) + "\" /silent");
      ADD_FAILURE() << program << " ran";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kErrFileNotFound) << e.Description();
      EXPECT_NE(e.Description().find(program), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
}  // namespace halv::platform
