#pragma once

// The shell that renders the program's windows with Qt 6 Widgets. This header includes no Qt, so
// the entry point can choose a shell without depending on the toolkit.

#include <memory>

#include "platform/env.h"
#include "ui/shell.h"

namespace halv::ui::qt {

// Creates the application object; `argc` and `argv` must outlive the shell. `env` maps the
// folders the user browses to back into Windows paths.
std::unique_ptr<Shell> CreateQtShell(platform::Env& env, int& argc, char** argv);

}  // namespace halv::ui::qt
