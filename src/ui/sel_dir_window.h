#pragma once

// The model of frmSelDir, the small modal window in which the user confirms the installation
// folder or picks another, with a 10-second countdown after which the upgrade goes on by itself.
// Geometry in twips; the countdown part's children are placed relative to Frame1.

#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::ui {

// Why the window is asked to unload (the close box is the only reason the window handles).
inline constexpr int kUnloadFromControlMenu = 0;

class SelDirWindow {
 public:
  explicit SelDirWindow(Shell& shell);
  ~SelDirWindow();
  SelDirWindow(const SelDirWindow&) = delete;
  SelDirWindow& operator=(const SelDirWindow&) = delete;

  // 1 continue with the folder in lblDir.tag, -1 the user cancelled the upgrade.
  int Action = -1;

  std::string caption = "Halvora - Upgrade";
  Rect rect = {0, 0, 4785, 3600};
  Font font = {"Arial", 8.25, false};
  Rect Frame2 = {0, 0, 4695, 2655};
  bool frame2_visible = true;
  Label Label1, Label2, lblDir;
  Rect Shape1 = {120, 120, 4455, 1575};
  Rect cmdBrowse = {4320, 1800, 300, 300};
  Label cmdOK, cmdCancel;
  Rect Frame1 = {120, 2760, 4455, 735};
  bool frame1_visible = true;
  Label Label3, lblRemain;
  PictureBox Picture1;
  bool visible = false;

  // The browse button's work (BrowseForDir): true when a folder was chosen and accepted.
  std::function<bool()> on_browse;
  // Called when the window hides itself, which ends its modal show.
  std::function<void()> on_hidden;

  void Form_Load();
  void Form_Activate();
  void Timer1_Timer();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdBrowse_Click();
  // A key seen before any control; true when swallowed.
  bool Form_KeyDown(int key_code, int shift);
  // True when the unload is cancelled.
  bool Form_QueryUnload(int unload_mode);

  int RemainingMs() const { return remaining_ms_; }
  bool TimerRunning() const { return timer_interval_ != 0; }

 private:
  void SetTimerInterval(int interval_ms);
  void Hide();

  Shell& shell_;
  int remaining_ms_ = 10000;
  int timer_interval_ = 0;
  int timer_id_ = 0;
};

}  // namespace halv::ui
