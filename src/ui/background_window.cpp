#include "ui/background_window.h"

#include <cmath>

namespace halv::ui {
namespace {

// Twips to whole pixels, as the window measures its children at run time.
int Pixels(int twips, int twips_per_pixel) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twips_per_pixel));
}

}  // namespace

BackgroundWindow::BackgroundWindow() {
  lblTop.caption = "Upgrade Halvora";
  lblTop.rect = {240, 240, 7335, 495};
  lblTop.font = {"Tahoma", 20.25, false};
  lblTop.fore_color = kYellow;
}

void BackgroundWindow::Load(const Screen& screen) {
  is_free_ = false;
  const int tx = screen.twips_per_pixel_x;
  const int ty = screen.twips_per_pixel_y;
  rect.width = (Pixels(lblTop.rect.width, tx) + 2 * Pixels(lblTop.rect.left, tx)) * tx;
  rect.height = (Pixels(lblTop.rect.height, ty) + 2 * Pixels(lblTop.rect.top, ty)) * ty;
  rect.left = (screen.width_px * tx - rect.width) / 2;
  rect.top = (screen.height_px * ty - rect.height) / 2;
  Changed();
}

void BackgroundWindow::Activate() {
  if (activated_)
    return;
  activated_ = true;
  is_free_ = true;
}

bool BackgroundWindow::KeyDown(int key_code, int shift) {
  const bool end_key = key_code == kKeyEscape || (key_code == kKeyF4 && shift == kAltMask);
  if (!end_key || !is_free_)
    return false;
  if (on_end_requested)
    on_end_requested();
  return true;
}

void BackgroundWindow::Changed() const {
  if (on_changed)
    on_changed();
}

}  // namespace halv::ui
