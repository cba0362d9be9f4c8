/*
 * Keeps the progress window's layout and state as plain data, which views read. The constructor
 * places the controls, Load shrinks the window to a centred title strip, and FullScreen stretches
 * the separator and news panel to the screen. Activate sets the flag that KeyDown needs before it
 * passes on a request to end. The step methods recolour the labels and move one marker; they rely
 * on being called in step order, since each marks only the step just before as done.
 */
#include "ui/background_window.h"

#include <cmath>

namespace halv::ui {
namespace {

// Twips to whole pixels, as the window measures its children at run time.
int Pixels(int twips, int twips_per_pixel) {
  // Rounds to the nearest pixel: 495 twips at 15 per pixel are 33. The divisor must not be zero.
  return static_cast<int>(std::lround(static_cast<double>(twips) / twips_per_pixel));
}

Label MakeLabel(const std::string& caption, Rect rect, Font font, Bgr fore) {
  Label l;
  l.caption = caption;
  l.rect = rect;
  l.font = std::move(font);
  l.fore_color = fore;
  l.transparent = true;
  return l;
}

}  // namespace

BackgroundWindow::BackgroundWindow() {
  const Font title = {"Tahoma", 20.25, false};
  const Font step = {"Tahoma", 11.25, true};
  const Font line = {"Tahoma", 9.75, false};
  lblTop = MakeLabel("Upgrade Halvora", {240, 240, 7335, 495}, title, kYellow);
  const char* steps[] = {"    1. Kopírovanie nových verzií súborov", "    2. Aktualizácia štruktúr databáz",
                         "    3. Aktualizácia dát v číselníkoch", "    4. Defragmentácia databáz"};
  const int tops[] = {1680, 2475, 3285, 4080};
  for (int i = 0; i < 4; ++i)
    lblStep[i] = MakeLabel(steps[i], {600, tops[i], 5250, 330}, step, kStepWaiting);
  imgMark.rect = {240, 1710, 240, 240};
  fraStep = MakeLabel("", {240, 5400, 5775, 975}, line, kWhite);

  prgPart.rect = {240, 6600, 5895, 345};
  prgPart.tag = "1";
  prgPart.font = font;
  lblStep1 = MakeLabel("", {1440, 30, 45, 210}, font, kSysHighlight);
  lblStep2 = MakeLabel("%", {1680, 30, 150, 210}, font, kSysHighlight);
  for (Label* l : {&lblStep1, &lblStep2}) {
    l->transparent = false;
    l->back_color = kWhite;
    l->auto_size = true;
  }
  lblStep2.visible = false;

  Shape1 = {6360, 1200, 90, 4455};
  Label1 = MakeLabel("Najnovší upgrade prináša niekoľko noviniek:", {6840, 1320, 3975, 375}, line, kYellow);
  picInfo.rect = {6840, 1680, 3855, 3615};
  rtbInfo.rect = {120, 120, 3375, 3375};
}

void BackgroundWindow::Load(const Screen& screen) {
  is_free_ = false;
  const int tx = screen.twips_per_pixel_x;
  const int ty = screen.twips_per_pixel_y;
  // Summing in whole pixels keeps the outer size on the pixel grid. At 15 twips per pixel: 489 + 2
  // * 16 = 521 pixels, or 7815 twips.
  rect.width = (Pixels(lblTop.rect.width, tx) + 2 * Pixels(lblTop.rect.left, tx)) * tx;
  rect.height = (Pixels(lblTop.rect.height, ty) + 2 * Pixels(lblTop.rect.top, ty)) * ty;
  rect.left = (screen.width_px * tx - rect.width) / 2;
  rect.top = (screen.height_px * ty - rect.height) / 2;
}

void BackgroundWindow::Activate() {
  // Load clears is_free_ but not activated_, so Load has to come before the first activation.
  if (activated_)
    return;
  activated_ = true;
  is_free_ = true;
}

bool BackgroundWindow::KeyDown(int key_code, int shift) {
  // The modifiers are compared as a whole: Ctrl+Alt+F4 has shift 6, not 4, and is left alone.
  const bool end_key = key_code == kKeyEscape || (key_code == kKeyF4 && shift == kAltMask);
  if (!end_key || !is_free_)
    return false;
  if (on_end_requested)
    on_end_requested();
  return true;
}

void BackgroundWindow::FullScreen(const Screen& screen) {
  const int tx = screen.twips_per_pixel_x;
  const int ty = screen.twips_per_pixel_y;
  // The window asks for more than the screen; the window system gives it the screen.
  rect = {0, 0, screen.width_px * tx, screen.height_px * ty};
  const int w = screen.width_px;
  const int h = screen.height_px;
  // For a screen 768 pixels high at 15 twips per pixel: 768 - 20 - 80 = 668 pixels, or 10020
  // twips.
  Shape1.height = (h - 20 - Pixels(Shape1.top, ty)) * ty;
  const int info_width = w - Pixels(picInfo.rect.left, tx) - 20;
  const int info_height = h - Pixels(picInfo.rect.top, ty) - 20;
  picInfo.rect.width = info_width * tx;
  picInfo.rect.height = info_height * ty;
  rtbInfo.rect.width = (info_width - 2 * Pixels(rtbInfo.rect.left, tx)) * tx;
  rtbInfo.rect.height = (info_height - 2 * Pixels(rtbInfo.rect.top, ty)) * ty;
}

void BackgroundWindow::StartFileStep() {
  imgMark.rect = {240, 1710, 240, 240};
  imgMark.visible = true;
  lblStep[0].fore_color = kStepCurrent;
}

void BackgroundWindow::PassToDatabaseSteps() {
  lblStep[0].fore_color = kStepDone;
  lblStep[1].fore_color = kStepCurrent;
  // A relative move, 1710 + 795 = 2505, so it counts on StartFileStep having put the marker at the
  // first step.
  imgMark.rect.top += lblStep[1].rect.top - lblStep[0].rect.top;
}

void BackgroundWindow::StartDatabaseStep(int step) {
  // Both step - 1 and step index the four labels, so step has to stay within 1 to 3.
  lblStep[step - 1].fore_color = kStepDone;
  lblStep[step].fore_color = kStepCurrent;
  // For step 2: 3285 + (330 - 240) / 2 = 3330.
  imgMark.rect.top = lblStep[step].rect.top + (lblStep[step].rect.height - imgMark.rect.height) / 2;
}

void BackgroundWindow::FinishSteps() {
  lblStep[3].fore_color = kStepDone;
  imgMark.visible = false;
}

}  // namespace halv::ui
