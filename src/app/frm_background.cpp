/*
 * Ties the progress window to the shell that shows it, and starts the upgrade; loaded_ makes a
 * repeated Unload harmless.
 */
#include "app/frm_background.h"

#include "util/version.h"

namespace halv::app {

frmBackground::frmBackground(UpgradeState& state, platform::Env& env, ui::Shell& shell)
    : state_(state), env_(env), shell_(shell) {
  // The code is read when the end is requested, so a value set after construction counts.
  window.on_end_requested = [this] { shell_.RequestEnd(state_.abort_exit_code); };
}

frmBackground::~frmBackground() {
  Unload();
}

void frmBackground::Show() {
  window.Load(shell_.GetScreen());
  loaded_ = true;
  shell_.Show(window);
}

void frmBackground::Unload() {
  if (!loaded_)
    return;
  loaded_ = false;
  shell_.Unload(window);
}

std::string frmBackground::VersionText() {
  return std::string(util::kVersionText);
}

void frmBackground::DoUpgrade(UpgradeSteps& steps) {
  AcceptRunMode();
  Run(steps);
}

}  // namespace halv::app
