#pragma once

// The shell that renders the program's windows with Win32. This header includes no Windows
// header, so the entry point can choose a shell without the Windows API's macros.

#include <memory>

#include "platform/env.h"
#include "ui/shell.h"

namespace halv::ui::win32 {

// Whether this process can show a window: false where no display driver serves the desktop (Wine
// without an X or Wayland display), true on every desktop of Windows itself.
bool CanShowWindows();

// The Win32 shell. Everything runs on the calling thread, the program's and the windows' alike:
// the windows paint and take input whenever the program lets pending events run (DoEvents), as
// the program was written for. `env` maps the folders the user browses to Windows paths.
std::unique_ptr<Shell> CreateWin32Shell(platform::Env& env);

}  // namespace halv::ui::win32
