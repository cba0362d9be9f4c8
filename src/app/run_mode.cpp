// The head of the driver: the one place where the run-mode letters are judged.

#include "app/frm_background.h"
#include "app/parse_command_line.h"
#include "platform/text.h"
#include "util/end_program.h"

namespace halv::app {
namespace {

bool Holds(const std::string& mode, char letter) {
  return mode.find(letter) != std::string::npos;
}

}  // namespace

void frmBackground::AcceptRunMode() {
  std::string& mode = state_.gsRunMode;
  // Letter by letter, as the switches were read: a ligature never turns into two switches.
  mode = text::UpperLetters(mode);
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
    if (shell_.MessageBox(question + VersionText() + "?", ui::kProgramTitle, ui::Buttons::kYesNo,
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

}  // namespace halv::app
