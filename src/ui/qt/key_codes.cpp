/*
 * Maps Qt key events to the codes and modifier bits that the model's KeyDown takes.
 */
#include "ui/qt/key_codes.h"

#include <QKeyEvent>

#include "ui/background_window.h"

namespace halv::ui::qt {

int KeyCode(const QKeyEvent& event) {
  const int key = event.key();
  // F4 becomes 112 + 3 = 115.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Backspace:
      return 8;
    // Keys without a code here, such as the arrows, give 0.
    default:
      // Letters, digits and the blank have the same codes in both worlds.
      return key < 0x80 ? key : 0;
  }
}

int ShiftState(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  // Ctrl+Alt sets both kCtrlMask and kAltMask.
  return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
         (m & Qt::AltModifier ? kAltMask : 0);
}

}  // namespace halv::ui::qt
