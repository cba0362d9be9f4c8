#pragma once

// The console of a program that shows its own window. The program stays a console program, so
// that the terminal it is started from waits for it and gets its exit code, and the programs it
// starts share its console instead of each opening one.

namespace halv::ui::win32 {

// Hides the console window when Windows made it for this program alone (started from Explorer or
// a shortcut), where it would only stand empty behind the program's window; a terminal shared
// with the program that started this one is left as it is.
void HideOwnConsole();

}  // namespace halv::ui::win32
