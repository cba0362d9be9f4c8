#pragma once

// frmBackground: the progress window and the upgrade driver that runs in it.

#include <string>

#include "app/upgrade_state.h"
#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"

namespace halv::app {

class frmBackground {
 public:
  frmBackground(UpgradeState& state, platform::Env& env, ui::Shell& shell);

  // Loads the window (the title strip) and shows it, not modal.
  void Show();
  // Runs the upgrade. Ends the program (ProgramEnd) where the run ends at once.
  void DoUpgrade();
  // The program's own version, "3.0.6".
  static std::string VersionText();

  ui::BackgroundWindow window;

 private:
  // Judges the run mode and checks the payload; ends the program when the run must not go on.
  void AcceptRunMode();

  UpgradeState& state_;
  platform::Env& env_;
  ui::Shell& shell_;
};

}  // namespace halv::app
