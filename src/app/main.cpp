// The process entry: picks the user interface and hands over to modGlob.Main.

#include <cstdlib>
#include <string>

#include "app/main_program.h"
#include "platform/env.h"
#include "ui/console/console_shell.h"
#include "ui/qt/qt_shell.h"
#include "util/end_program.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before the toolkit sees argv, which it may edit.
  std::string arguments;
  for (int i = 1; i < argc; ++i)
    arguments += (i > 1 ? " " : "") + std::string(argv[i]);

  const char* choice = std::getenv("HALV_UI");
  const std::string ui = choice != nullptr ? choice : "";
  halv::platform::Env& env = halv::platform::DefaultEnv();
  if (ui == "console" || (ui.empty() && !HasDisplay())) {
    const auto shell = halv::ui::console::CreateConsoleShell();
    return halv::app::Main(env, *shell, arguments);
  }
  const auto shell = halv::ui::qt::CreateQtShell(env, argc, argv);
  return halv::app::Main(env, *shell, arguments);
}
