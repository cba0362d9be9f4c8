// The Windows program's entry: picks the user interface, takes the arguments from the wide
// command line and hands over to modGlob.Main.

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_program.h"
#include "platform/console_arguments.h"
#include "platform/env.h"
#include "ui/console/console_shell.h"
#include "ui/win32/console_window.h"
#include "ui/win32/win32_shell.h"

namespace {

// HALV_UI=console keeps the terminal; otherwise the window, wherever one can show (Wine without
// a display cannot).
bool UseWindow() {
  const char* ui = std::getenv("HALV_UI");
  if (ui != nullptr && std::string(ui) == "console")
    return false;
  return halv::ui::win32::CanShowWindows();
}

}  // namespace

int main() {
  const std::vector<std::string> args = halv::platform::console::ProgramArguments();
  std::string arguments;
  for (std::size_t i = 0; i < args.size(); ++i)
    arguments += (i > 0 ? " " : "") + args[i];

  halv::platform::Env& env = halv::platform::DefaultEnv();
  if (!UseWindow()) {
    const auto shell = halv::ui::console::CreateConsoleShell();
    return halv::app::Main(env, *shell, arguments);
  }
  halv::ui::win32::HideOwnConsole();
  const auto shell = halv::ui::win32::CreateWin32Shell(env);
  return halv::app::Main(env, *shell, arguments);
}
