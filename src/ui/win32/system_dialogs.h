#pragma once

// The system's own message box and folder browser, owned by the window they show over.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/shell.h"

namespace halv::ui::win32 {

// How to close each system dialog showing now, innermost last: a dialog's entry is there while it
// shows, and closes it as cancelled. The end of the program closes them, as it closes every window.
using OpenDialogs = std::vector<std::function<void()>>;

// MessageBoxW, whose flags take the values of the language's constants as they are. The buttons
// speak the language of the program's texts, as on the Slovak systems it was made for. Esc and
// the close box act as Windows has them act: Cancel, or OK on a box with OK alone; a box with
// neither, such as Yes/No, must be answered; closed through `open`, it answers Cancel. `owner` may
// be null.
Answer ShowMessageBox(HWND owner, const std::string& text, const std::string& title, Buttons buttons,
                      Icon icon, OpenDialogs& open);

// The folder browser (IFileDialog picking folders): the folder chosen, or "" when cancelled or
// closed through `open`.
std::wstring BrowseForFolder(HWND owner, const std::string& title, OpenDialogs& open);

}  // namespace halv::ui::win32
