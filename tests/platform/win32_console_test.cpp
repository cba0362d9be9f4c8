// On Windows the console front-end's standard streams, when they are pipes or files, carry the
// program's UTF-8 text as it is: whole lines in, whatever the line end, and the same bytes out.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "win32_child.h"

namespace halv::platform {
namespace {

// A line longer than one read, its two-byte letters falling across the reads' edges.
std::string LongLine() {
  std::string line;
  while (line.size() < 20000)
    line += "ľščťžýáíé ";
  return "x" + line;
}

TEST(Win32ConsoleTest, LinesOfSlovakTextGoInAndOutWhole) {
  struct Case {
    const char* what;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"line ends of both systems", "Žltý kôň\r\núpěl ďábelské ódy\n\n",
       "<Žltý kôň>\n<úpěl ďábelské ódy>\n<>\nkoniec\n"},
      {"last line without its end", "áno\r\nnie", "<áno>\n<nie>\nkoniec\n"},
      {"no input", "", "koniec\n"},
      {"long line", LongLine() + "\r\n" + LongLine(), "<" + LongLine() + ">\n<" + LongLine() + ">\nkoniec\n"},
  };
  for (const Case& c : cases) {
    testing::Child echo(L"echo");
    // Written from a thread of its own: what comes back fills the pipe while the input still goes.
    std::thread writer([&] {
      echo.Write(c.input);
      echo.CloseInput();
    });
    const std::string output = echo.ReadToEnd();
    writer.join();
    EXPECT_EQ(output, c.output) << c.what;
    EXPECT_EQ(echo.Wait(), 0) << c.what;
  }
}

}  // namespace
}  // namespace halv::platform
