// The process entry: picks the user interface and hands over to modGlob.Main.

#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/main_program.h"
#include "platform/env.h"
#include "ui/console/console_shell.h"
#include "ui/qt/qt_shell.h"

int main(int argc, char** argv) {
  // Taken before the toolkit sees argv, which it may edit.
  std::string arguments;
  for (int i = 1; i < argc; ++i)
    arguments += (i > 1 ? " " : "") + std::string(argv[i]);

  halv::platform::Env& env = halv::platform::DefaultEnv();
  const halv::app::FrontEnd front_end = halv::app::ChooseFrontEnd();
  if (!front_end.window) {
    const auto shell = halv::ui::console::CreateConsoleShell();
    return halv::app::Main(env, *shell, arguments);
  }
  // The toolkit's own "-platform" argument outranks QT_QPA_PLATFORM, so a platform that draws
  // nowhere (offscreen) cannot take the window away from the display that was found.
  std::string platform_switch = "-platform";
  std::string platforms = front_end.qt_platforms;
  std::vector<char*> toolkit_argv(argv, argv + argc);
  if (!platforms.empty()) {
    toolkit_argv.push_back(platform_switch.data());
    toolkit_argv.push_back(platforms.data());
  }
  int toolkit_argc = static_cast<int>(toolkit_argv.size());
  toolkit_argv.push_back(nullptr);
  const auto shell = halv::ui::qt::CreateQtShell(env, toolkit_argc, toolkit_argv.data());
  // The program on a thread of its own: the window paints while a step waits for the disk. The
  // thread has ended before the shell, and the toolkit with it, goes.
  return shell->RunProgram([&] { return halv::app::Main(env, *shell, arguments); });
}
