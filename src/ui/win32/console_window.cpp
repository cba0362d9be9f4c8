/*
 * Counts the processes attached to the console and hides its window when the count is one.
 */
#include "ui/win32/console_window.h"

#include "platform/win32/windows_api.h"

namespace halv::ui::win32 {

void HideOwnConsole() {
  DWORD processes[2];
  HWND console = GetConsoleWindow();
  if (console != nullptr && GetConsoleProcessList(processes, 2) == 1)
    ShowWindow(console, SW_HIDE);
}

}  // namespace halv::ui::win32
