#pragma once

// A shell for tests: answers message boxes and the folder browser from a script, records every
// box with its text, title, buttons and icon, and runs timers on a fake clock.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/background_window.h"
#include "ui/sel_dir_window.h"
#include "ui/shell.h"

namespace halv::testing {

class ScriptedShell : public ui::Shell {
 public:
  struct Box {
    std::string text;
    std::string title;
    ui::Buttons buttons;
    ui::Icon icon;
  };

  // --- the script ---
  // Answers to boxes that have a choice, in order; an OK-only box answers OK by itself.
  std::deque<ui::Answer> answers;
  // Answers of the folder browser, in order ("" is a cancel).
  std::deque<std::string> folders;
  // Called whenever a box is shown, before it is answered (for example to press a key meanwhile).
  std::function<void(const Box&)> on_box;
  // Called while a modal window shows, in place of the user; it should make the window hide.
  std::function<void(ui::SelDirWindow&)> on_modal;
  // Called by RunUntilEnd in place of a user; it should end the program somehow.
  std::function<void()> on_idle;
  ui::Screen screen;
  // Whether a shown window is activated at once, as a window manager would.
  bool activate_on_show = true;
  double char_width_twips = 90;
  bool can_paint_gradient = true;

  // --- the record ---
  std::vector<Box> boxes;
  std::vector<std::string> browse_titles;
  int unanswered = 0;  // boxes with a choice that the script had no answer for
  int beeps = 0;
  int screen_asks = 0;  // GetScreen calls
  int event_pumps = 0;
  int modal_shows = 0;
  std::chrono::milliseconds slept{0};
  ui::BackgroundWindow* shown = nullptr;
  // What the shown window looked like at the last event pump or box, kept after it is gone.
  std::optional<ui::BackgroundWindow> last_seen;

  // Moves the fake clock on, firing due timers in order.
  void AdvanceTime(std::chrono::milliseconds step);
  bool EndRequested() const { return end_requested_; }

  ui::Answer MessageBox(const std::string& text, const std::string& title, ui::Buttons buttons,
                        ui::Icon icon) override;
  std::string BrowseForFolder(const std::string& title) override;
  void DoEvents() override;
  [[noreturn]] void RunUntilEnd() override;
  void RequestEnd(int exit_code) override;
  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override;
  void KillTimer(int id) override;
  void Sleep(std::chrono::milliseconds duration) override { slept += duration; }
  void Beep() override { ++beeps; }
  ui::Screen GetScreen() override {
    ++screen_asks;
    return screen;
  }
  // Every character is `char_width_twips` wide, so text widths are easy to reason about.
  double TextWidthTwips(const ui::Font&, const std::string& text) override;
  bool CanPaintGradient() override { return can_paint_gradient; }
  void Show(ui::BackgroundWindow& window) override;
  void Unload(ui::BackgroundWindow& window) override;
  void ShowModal(ui::SelDirWindow& window) override;

 private:
  struct Timer {
    std::chrono::milliseconds interval;
    std::chrono::milliseconds due;
    std::function<void()> callback;
  };
  std::chrono::milliseconds now_{0};
  std::map<int, Timer> timers_;
  int last_timer_id_ = 0;
  void Remember();
  bool end_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace halv::testing
