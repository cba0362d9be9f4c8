#pragma once

// The system's own message box and folder browser, owned by the window they show over.

#include <string>

#include "platform/win32/windows_api.h"
#include "ui/shell.h"

namespace halv::ui::win32 {

// MessageBoxW, whose flags take the values of the language's constants as they are. The buttons
// speak the language of the program's texts, as on the Slovak systems it was made for. Esc and
// the close box act as Windows has them act: Cancel, or OK on a box with OK alone; a box with
// neither, such as Yes/No, must be answered. `owner` may be null.
Answer ShowMessageBox(HWND owner, const std::string& text, const std::string& title, Buttons buttons,
                      Icon icon);

// The folder browser (IFileDialog picking folders): the folder chosen, or "" when cancelled.
std::wstring BrowseForFolder(HWND owner, const std::string& title);

}  // namespace halv::ui::win32
