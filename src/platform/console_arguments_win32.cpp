#include "platform/command_line.h"
#include "platform/console_arguments.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::console {

std::vector<std::string> ProgramArguments() {
  std::vector<std::string> args = SplitCommandLine(win32::Narrow(::GetCommandLineW()));
  if (!args.empty())
    args.erase(args.begin());
  return args;
}

}  // namespace halv::platform::console
