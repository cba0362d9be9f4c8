#pragma once

#include <string>
#include <vector>

namespace halv::platform {

// Splits one Windows command line into its arguments by the rules of the Microsoft C runtime
// (CommandLineToArgvW): the program name runs to the next blank or, when quoted, to the next
// quote, with no escapes; later arguments honour quotes, 2n backslashes before a quote give n
// and toggle quoting, 2n+1 give n and a literal quote, and "" inside quotes is one quote.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace halv::platform
