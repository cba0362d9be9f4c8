#pragma once

// Renders the progress window as terminal text: the title, the four steps with the current one
// marked, the description line, a one-line progress bar (redrawn in place on a terminal) and the
// news as plain text. Prints only what changed since the last call.

#include <string>

#include "ui/background_window.h"

namespace halv::ui::console {

class ConsoleView {
 public:
  explicit ConsoleView(bool redraw_in_place) : in_place_(redraw_in_place) {}

  // The text to write for the window's current state (empty when nothing changed).
  std::string Render(const BackgroundWindow& window);
  // Ends a progress line left open for redrawing, before other output.
  std::string Break();

 private:
  bool in_place_;
  bool bar_open_ = false;
  std::string title_, steps_, description_, news_, bar_;
  int bar_percent_ = -1;
};

// The bar as one line: "[#########...........]  Defragmentácia: 45 %".
std::string BarLine(int percent, const std::string& text);

}  // namespace halv::ui::console
