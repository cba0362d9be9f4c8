#pragma once

#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/handler_boundary.h"
#include "ui/sel_dir_window.h"
#include "ui/win32/gdi.h"

namespace halv::ui::win32 {

// Renders frmSelDir: a small window with a fixed border centred over its owner, its texts drawn
// with DrawTextW and its three buttons real ones. While the choice frame shows, Enter and Esc work
// through the default and cancel buttons (the shell's loops pass the keys through
// IsDialogMessageW); the model sees the window's keys first (PreviewKey). The model's code runs
// through `boundary`. Not copyable: it owns its window.
class SelDirView {
 public:
  SelDirView(SelDirWindow& model, const Screen& screen, HWND owner, HandlerBoundary& boundary);
  SelDirView(const SelDirView&) = delete;
  SelDirView& operator=(const SelDirView&) = delete;
  ~SelDirView();

  HWND Window() const { return window_; }
  void Sync();
  // A key message for this window or one of its buttons, seen before they see it; true when the
  // model swallowed it.
  bool PreviewKey(const MSG& message);
  // The texts of the last painting.
  const std::vector<ShownText>& Texts() const { return texts_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  // `twips` inside a frame whose corner is `frame`, in the window's client pixels.
  RECT Pixels(const Rect& twips, const Rect& frame = {}) const;
  void Paint(HDC dc);
  void PaintBrowseButton(const DRAWITEMSTRUCT& item);

  SelDirWindow& model_;
  Screen screen_;
  HandlerBoundary& boundary_;
  Fonts fonts_;
  bool activated_ = false;
  HWND window_ = nullptr;
  HWND ok_ = nullptr;
  HWND cancel_ = nullptr;
  HWND browse_ = nullptr;
  HWND tip_ = nullptr;
  std::vector<ShownText> texts_;
};

}  // namespace halv::ui::win32
