#include "ui/sel_dir_window.h"

#include <chrono>

#include "ui/progress_bar.h"
#include "util/rounding.h"

namespace halv::ui {
namespace {

constexpr int kCountdownMs = 10000;
constexpr int kTickMs = 200;

Label Text(const std::string& caption, Rect rect, bool bold = false) {
  Label l;
  l.caption = caption;
  l.rect = rect;
  l.font = {"Arial", 8.25, bold};
  l.transparent = true;
  return l;
}

}  // namespace

SelDirWindow::SelDirWindow(Shell& shell) : shell_(shell) {
  Label1 = Text(
      "Ak máte Halvoru nainštalovanú v inom ako implicitnom adresári (t.j. C:\\ KORVEN\\ Halvora),\r\n"
      "musíte teraz nájsť adresár s programom Halvora. Kliknite na žltú ikonku a vyberte adresár. Upgrade "
      "potom "
      "vykoná potrebné úpravy.\r\n"
      "Ak používate implicitný adresár, stlačte <Enter>, kliknite na \"OK\", alebo počkajte na automatické "
      "pokračovanie.",
      {165, 165, 4335, 1455});
  Label2 = Text("Adresár:", {120, 1800, 855, 255});
  lblDir = Text("", {840, 1800, 3495, 375}, true);
  lblDir.transparent = false;
  lblDir.back_color = 0xE0E0E0;
  cmdOK = Text("O K", {2760, 2280, 855, 375});
  cmdOK.font.size_pt = 9;
  cmdCancel = Text("Storno", {3720, 2280, 855, 375});
  cmdCancel.font.size_pt = 9;
  Label3 = Text("Čas do automatického pokračovania upgradu:", {0, 240, 3495, 255});
  lblRemain = Text("10 s", {3480, 240, 495, 255}, true);
  Picture1.rect = {0, 480, 4455, 135};
  Picture1.tag = "";
}

SelDirWindow::~SelDirWindow() {
  SetTimerInterval(0);
}

void SelDirWindow::Form_Load() {
  Action = -1;
}

void SelDirWindow::Form_Activate() {
  visible = true;
  remaining_ms_ = kCountdownMs;
  SetTimerInterval(kTickMs);
}

void SelDirWindow::Timer1_Timer() {
  if (timer_interval_ == 0) {
    frame1_visible = false;
    return;
  }
  if (remaining_ms_ <= 0) {
    SetTimerInterval(0);
    cmdOK_Click();
    return;
  }
  remaining_ms_ -= timer_interval_;
  lblRemain.caption = std::to_string(util::RoundHalfEven(remaining_ms_ / 1000.0)) + " s";
  DrawProgressBar(CalcPercent(kCountdownMs - remaining_ms_, kCountdownMs), Picture1, nullptr, nullptr, "", 1,
                  shell_);
  shell_.DoEvents();
}

void SelDirWindow::cmdOK_Click() {
  SetTimerInterval(0);
  Action = 1;
  Hide();
}

void SelDirWindow::cmdCancel_Click() {
  SetTimerInterval(0);
  const Answer answer =
      shell_.MessageBox("(Potrebné zmeny doteraz neprebehli...)\r\nChcete naozaj ukončiť upgrade?",
                        "Zrušiť upgrade?", Buttons::kYesNo, Icon::kExclamation);
  if (answer == Answer::kYes) {
    Action = -1;
    Hide();
  }
}

void SelDirWindow::cmdBrowse_Click() {
  SetTimerInterval(0);
  if (!(on_browse && on_browse()))
    shell_.Beep();
  frame1_visible = true;
  SetTimerInterval(kTickMs);
}

bool SelDirWindow::Form_KeyDown(int key_code, int shift) {
  if (frame2_visible)
    return false;
  if ((key_code == 13 || key_code == 27) && shift == 0) {
    Action = 1;
    Hide();
    return true;
  }
  return false;
}

bool SelDirWindow::Form_QueryUnload(int unload_mode) {
  if (unload_mode != kUnloadFromControlMenu)
    return false;
  if (frame2_visible) {
    cmdCancel_Click();
  } else {
    Action = 1;
    Hide();
  }
  return true;
}

void SelDirWindow::SetTimerInterval(int interval_ms) {
  if (timer_id_ != 0)
    shell_.KillTimer(timer_id_);
  timer_id_ = 0;
  timer_interval_ = interval_ms;
  if (interval_ms != 0)
    timer_id_ = shell_.SetTimer(std::chrono::milliseconds(interval_ms), [this] { Timer1_Timer(); });
}

void SelDirWindow::Hide() {
  SetTimerInterval(0);
  visible = false;
  if (on_hidden)
    on_hidden();
}

}  // namespace halv::ui
