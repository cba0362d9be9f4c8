#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace halv::platform {
namespace {

struct Case {
  const char* what;
  std::string line;
  std::vector<std::string> args;
};

// Names the case in test listings, so test names stay the same from run to run.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class SplitCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(SplitCommandLineTest, SplitsAsWindowsDoes) {
  const Case& c = GetParam();
  EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.what << ": " << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        Case{"empty", "", {}}, Case{"program only", "HalvUpgr.exe", {"HalvUpgr.exe"}},
        Case{"blanks and tabs separate", "prog \t a\t\tb  ", {"prog", "a", "b"}},
        Case{"leading blank gives an empty program name", " prog a", {"", "prog", "a"}},
        Case{"payload call",
             R"("C:\Program Files\HalvXUpg.exe" /dir="C:\KORVEN\Halvora\Temp\Upg" /silent)",
             {R"(C:\Program Files\HalvXUpg.exe)", R"(/dir=C:\KORVEN\Halvora\Temp\Upg)", "/silent"}},
        Case{"program name has no escapes", R"("C:\dir\" a)", {R"(C:\dir\)", "a"}},
        Case{"program name ends at its closing quote", R"("a b"c d)", {"a b", "c", "d"}},
        Case{"unquoted program name keeps quotes", R"(a"b c" d)", {R"(a"b)", "c d"}},
        Case{"unterminated quoted program name", R"("C:\a b)", {R"(C:\a b)"}},
        Case{"empty quoted program name", R"("" x)", {"", "x"}},
        Case{"quoted argument", R"(p "a b" c)", {"p", "a b", "c"}},
        Case{"quotes inside an argument", R"(p a"b c"d e)", {"p", "ab cd", "e"}},
        Case{"unterminated quoted argument", R"(p "a  b)", {"p", "a  b"}},
        Case{"empty quoted argument", R"(p "" x)", {"p", "", "x"}},
        Case{"empty quotes join", R"(p a""b)", {"p", "ab"}},
        Case{"backslashes alone are literal", R"(p a\\b c\ d\)", {"p", R"(a\\b)", R"(c\)", R"(d\)"}},
        Case{"one backslash, literal quote", R"(p a\"b)", {"p", R"(a"b)"}},
        Case{"two backslashes, one and a quoting quote", R"(p a\\"b c")", {"p", R"(a\b c)"}},
        Case{"three backslashes, one and a literal quote", R"(p a\\\"b)", {"p", R"(a\"b)"}},
        Case{"four backslashes before a closing quote", R"(p "a\\\\" b)", {"p", R"(a\\)", "b"}},
        Case{"escaped quote inside quotes", R"(p "a \" b")", {"p", R"(a " b)"}},
        Case{"doubled quote inside quotes stays quoted", R"(p "a""b c")", {"p", R"(a"b c)"}},
        Case{"doubled quote before the closing one", R"(p "a""" b)", {"p", R"(a")", "b"}},
        Case{"four quotes", R"(p """")", {"p", R"(")"}}, Case{"six quotes", R"(p """""")", {"p", R"("")"}},
        Case{"UTF-8 passes through", "p \"Čas ťava\" ž", {"p", "Čas ťava", "ž"}}));

}  // namespace
}  // namespace halv::platform
