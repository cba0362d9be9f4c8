#pragma once

// The model of the progress window frmBackground: its controls and the behaviour that does not
// depend on a toolkit (load geometry, activation, keys). Views render it and forward events.

#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::ui {

// Key codes and modifier bits as the window events pass them.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyF4 = 115;
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

class BackgroundWindow {
 public:
  BackgroundWindow();

  // The window's own state.
  std::string caption = "Upgrade Halvora";
  Rect rect;  // outer geometry, twips
  Bgr back_color = kBlack;
  Label lblTop;

  // Load: not free yet; the window becomes a strip that just holds the title with equal
  // margins, centred on the screen.
  void Load(const Screen& screen);
  // The first activation frees the window for good.
  void Activate();
  bool IsFree() const { return is_free_; }

  // A key seen before any control. Returns true when consumed. Esc, and F4 with exactly Alt,
  // end the program once the window is free.
  bool KeyDown(int key_code, int shift);

  // Called when a key asks for the end of the program.
  std::function<void()> on_end_requested;
  // Called after the model changed, so that a view repaints.
  std::function<void()> on_changed;
  void Changed() const;

 private:
  bool is_free_ = false;
  bool activated_ = false;
};

}  // namespace halv::ui
