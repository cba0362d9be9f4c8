#pragma once

// The progress of a data transfer: the bar and its two labels of the main window, drawn only when
// all three are set, and the passes of the message loop that keep the window painted.

#include <chrono>
#include <string>

#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::dbupgrade {

class Progress {
 public:
  Progress(ui::PictureBox* bar, ui::Label* label1, ui::Label* label2, ui::Shell& shell)
      : bar_(bar), label1_(label1), label2_(label2), shell_(shell) {}

  // Draws `percent` with `caption` when the bar and both labels are set. The bar redraws, and
  // serves the message loop, only when the percentage changes.
  void Draw(int percent, const std::string& caption);
  // A pass of the message loop once the last one is kYieldInterval ago. Row by row a table of a
  // million rows would spend more time serving an idle event loop than copying; a pass every few
  // milliseconds keeps the window just as responsive.
  void Yield();
  // A pass of the message loop now.
  void YieldNow();

  static constexpr std::chrono::milliseconds kYieldInterval{15};

 private:
  using Clock = std::chrono::steady_clock;

  ui::PictureBox* bar_;
  ui::Label* label1_;
  ui::Label* label2_;
  ui::Shell& shell_;
  Clock::time_point last_yield_ = Clock::now();
  // What the last Draw left on the bar.
  int drawn_ = -1;
  std::string drawn_tag_;
};

}  // namespace halv::dbupgrade
