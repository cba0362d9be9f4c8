// The Windows program's entry: the terminal front-end, with the arguments taken from the wide
// command line, hands over to modGlob.Main.

#include <cstddef>
#include <string>
#include <vector>

#include "app/main_program.h"
#include "platform/console_arguments.h"
#include "platform/env.h"
#include "ui/console/console_shell.h"

int main() {
  const std::vector<std::string> args = halv::platform::console::ProgramArguments();
  std::string arguments;
  for (std::size_t i = 0; i < args.size(); ++i)
    arguments += (i > 0 ? " " : "") + args[i];

  halv::platform::Env& env = halv::platform::DefaultEnv();
  const auto shell = halv::ui::console::CreateConsoleShell();
  return halv::app::Main(env, *shell, arguments);
}
