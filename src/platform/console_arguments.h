#pragma once

// The arguments a Windows program was started with. Windows hands a program one command line
// (GetCommandLineW), not a list; the C runtime's argv would be in the ANSI code page and lose
// every character the code page lacks.

#include <string>
#include <vector>

namespace halv::platform::console {

// The arguments after the program name, in UTF-8, split by the rules of the C runtime
// (SplitCommandLine). None when the program was started without any.
std::vector<std::string> ProgramArguments();

}  // namespace halv::platform::console
