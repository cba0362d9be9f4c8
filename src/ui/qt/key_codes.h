#pragma once

class QKeyEvent;

namespace halv::ui::qt {

// The window events' key code (27 Esc, 13 Enter, 112.. F1..) and modifier bits of a Qt key event.
int KeyCode(const QKeyEvent& event);
int ShiftState(const QKeyEvent& event);

}  // namespace halv::ui::qt
