#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/background_window.h"
#include "ui/handler_boundary.h"
#include "ui/win32/gdi.h"

namespace halv::ui::win32 {

// Renders frmBackground: a borderless window on the black-to-blue gradient (GradientFill) with
// its labels (DrawTextW), the marker, the progress bar, the separator, and the news panel as a
// RichEdit control that reads the document as RTF. The window's keys reach the model before any
// child control, as the window was designed (key preview): the loops of the shell hand each key
// to PreviewKey first. The model's code runs through `boundary`. Not copyable: it owns its window.
class BackgroundView {
 public:
  BackgroundView(BackgroundWindow& model, const Screen& screen, HandlerBoundary& boundary);
  BackgroundView(const BackgroundView&) = delete;
  BackgroundView& operator=(const BackgroundView&) = delete;
  ~BackgroundView();

  HWND Window() const { return window_; }
  // Brings the window's place, the panel and the drawing in step with the model.
  void Sync();
  // A key message for this window or one of its children, seen before they see it; true when
  // the model consumed it.
  bool PreviewKey(const MSG& message);
  // The texts of the last painting.
  const std::vector<ShownText>& Texts() const { return texts_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  RECT Pixels(const Rect& twips) const;
  void Paint(HDC dc);
  void PaintBar(HDC dc);

  BackgroundWindow& model_;
  Screen screen_;
  HandlerBoundary& boundary_;
  Fonts fonts_;
  HWND window_ = nullptr;
  HWND news_ = nullptr;
  RichText shown_document_;
  bool document_shown_ = false;
  std::vector<ShownText> texts_;
};

// The key code and the Shift, Ctrl and Alt state of a key message, as the window models take them.
int KeyCode(const MSG& message);
int ShiftState();

}  // namespace halv::ui::win32
