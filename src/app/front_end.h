#pragma once

// Which front-end talks to the user: the Qt window or the terminal.

#include <string>

namespace halv::app {

struct FrontEnd {
  bool window = false;
  // The Qt platforms that open the displays found ("wayland;xcb"), so that a window of the
  // automatic choice shows where a user can answer it; empty when HALV_UI asked for the window
  // and Qt's own setting (QT_QPA_PLATFORM) applies.
  std::string qt_platforms;
};

// HALV_UI "qt" or "console" decides; otherwise the window when a Wayland or X display can be
// opened, and the terminal when not.
FrontEnd ChooseFrontEnd();

}  // namespace halv::app
