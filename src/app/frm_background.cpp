#include "app/frm_background.h"

#include "app/parse_command_line.h"
#include "platform/text.h"
#include "util/end_program.h"
#include "util/version.h"

namespace halv::app {
namespace {

bool Holds(const std::string& mode, char letter) {
  return mode.find(letter) != std::string::npos;
}

}  // namespace

frmBackground::frmBackground(UpgradeState& state, platform::Env& env, ui::Shell& shell)
    : state_(state), env_(env), shell_(shell) {
  window.on_end_requested = [this] { shell_.RequestEnd(state_.abort_exit_code); };
}

void frmBackground::Show() {
  window.Load(shell_.GetScreen());
  shell_.Show(window);
}

std::string frmBackground::VersionText() {
  return std::string(util::kVersionText);
}

void frmBackground::AcceptRunMode() {
  std::string& mode = state_.gsRunMode;
  mode = text::ToUpper(mode);
  if (mode.empty())
    mode = "DF";
  if (!Holds(mode, 'A') && !Holds(mode, 'D') && !Holds(mode, 'F')) {
    shell_.MessageBox("Program nemožno spustiť týmto spôsobom!", window.caption, ui::Buttons::kOkOnly,
                      ui::Icon::kCritical);
    util::EndProgram(util::kExitNotDone);
  }
  if (!Holds(mode, 'A') && !Holds(mode, 'X')) {
    const std::string question =
        Holds(mode, 'F') ? "Chcete upgradovať Halvoru na verziu " : "Chcete upgradovať databázy na verziu ";
    if (shell_.MessageBox(question + VersionText() + "?", kAppTitle, ui::Buttons::kYesNo,
                          ui::Icon::kQuestion) != ui::Answer::kYes) {
      util::EndProgram(util::kExitNotDone);
    }
  }
  if (!env_.FileExists(env_.OwnFolder() + "\\HalvXUpg.exe")) {
    shell_.MessageBox("Neexistuje zdrojový súbor upgradu!", "Upgrade nemožno uskutočniť",
                      ui::Buttons::kOkOnly, ui::Icon::kCritical);
    util::EndProgram(util::kExitNotDone);
  }
}

void frmBackground::DoUpgrade() {
  AcceptRunMode();
  // The run mode is accepted: the upgrade proper (title line, installation discovery, file and
  // database steps) starts here once its driver is built. Until then nothing has been changed.
}

}  // namespace halv::app
