#pragma once

// The progress bar every step of the upgrade draws: a picture box filled in the highlight colour
// up to the percentage, with a text such as "Defragmentácia: 50 %" that the bar's end may split
// into two labels, so that the part over the filled bar reads white on highlight.

#include <string>

#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::ui {

// The share of `part` in `total` in whole percent, halves to even, capped at 100; 0 for a zero
// or non-finite total.
int CalcPercent(double part, double total);

// Draws `percent` into `bar`. `label1` and `label2` may be null (a bar without text). `factor`
// converts the parent's unit to the bar's twips (the screen's twips per pixel on a window measured
// in pixels, 1 on one measured in twips). Ends by letting the window process pending events.
void DrawProgressBar(int percent, PictureBox& bar, Label* label1, Label* label2, const std::string& caption,
                     double factor, Shell& shell);

}  // namespace halv::ui
