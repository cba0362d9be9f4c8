#pragma once

// frmBackground: the progress window and the upgrade driver that runs in it.

#include <memory>
#include <string>

#include "app/upgrade_steps.h"
#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::app {

class frmBackground {
 public:
  frmBackground(UpgradeState& state, platform::Env& env, ui::Shell& shell);
  ~frmBackground();
  frmBackground(const frmBackground&) = delete;
  frmBackground& operator=(const frmBackground&) = delete;

  // Loads the window (the title strip) and shows it, not modal.
  void Show();
  // Closes the window; the program ends once the driver returns.
  void Unload();
  bool IsLoaded() const { return loaded_; }

  // Runs the upgrade through `steps`. Ends the program (ProgramEnd) where the run ends at once;
  // returns when the manifest pass failed (window unloaded) or a database step failed (window
  // left open with the error summary).
  void DoUpgrade(UpgradeSteps& steps);
  // The program's own version, "3.0.6".
  static std::string VersionText();

  ui::BackgroundWindow window;

 private:
  // Judges the run mode and checks the payload; ends the program when the run must not go on.
  void AcceptRunMode();
  // Runs one statement of the driver: a failure is logged with its bare description.
  template <typename Fn>
  void Statement(Fn&& fn);
  // A statement of the file work that the run cannot do without: a failure is logged, shown in a
  // box as `shown` + its description, and sets `*incomplete`, so that the run ends as failed.
  template <typename Fn>
  void Statement(Fn&& fn, bool* incomplete, const char* shown);
  void Run(UpgradeSteps& steps);
  // Database steps 1 to 3; false when one failed and the summary is shown.
  bool RunDatabaseSteps(UpgradeSteps& steps, Upgrader* upgrader);

  UpgradeState& state_;
  platform::Env& env_;
  ui::Shell& shell_;
  bool loaded_ = false;
  // Held from when the installation is known until the window is gone.
  std::unique_ptr<platform::FileLock> installation_lock_;
};

}  // namespace halv::app
