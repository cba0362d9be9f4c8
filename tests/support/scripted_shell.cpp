/*
 * Plays the user, the windows and the clock for the code under test: scripted answers are taken
 * from the front of their queues, and time moves only in AdvanceTime. RequestEnd just sets a flag,
 * and the program ends at the next DoEvents or in RunUntilEnd. The shown window is held by a bare
 * pointer and copied at boxes and event pumps, so its last look outlives it.
 */
#include "support/scripted_shell.h"

#include <stdexcept>

#include "platform/text.h"
#include "util/end_program.h"

namespace halv::testing {

ui::Answer ScriptedShell::MessageBox(const std::string& text, const std::string& title, ui::Buttons buttons,
                                     ui::Icon icon) {
  Remember();
  boxes.push_back({text, title, buttons, icon});
  // Runs before the queue is read, so the callback can still supply the answer to this box.
  if (on_box)
    on_box(boxes.back());
  if (buttons == ui::Buttons::kOkOnly)
    return ui::Answer::kOk;
  if (answers.empty()) {
    ++unanswered;
    return buttons == ui::Buttons::kYesNo ? ui::Answer::kNo : ui::Answer::kCancel;
  }
  const ui::Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::string ScriptedShell::BrowseForFolder(const std::string& title) {
  browse_titles.push_back(title);
  if (folders.empty())
    return "";
  std::string folder = folders.front();
  folders.pop_front();
  return folder;
}

double ScriptedShell::TextWidthTwips(const ui::Font&, const std::string& text) {
  return char_width_twips * static_cast<double>(text::Length(text));
}

void ScriptedShell::DoEvents() {
  ++event_pumps;
  Remember();
  if (end_requested_)
    util::EndProgram(exit_code_);
}

void ScriptedShell::RunUntilEnd() {
  Remember();
  if (!end_requested_ && on_idle)
    on_idle();
  // Throws where a real shell would block, so a script that forgets to end the program fails the
  // test instead of hanging it.
  if (!end_requested_)
    throw std::logic_error("the program would wait for the user forever");
  util::EndProgram(exit_code_);
}

void ScriptedShell::Remember() {
  if (shown != nullptr)
    last_seen = *shown;
}

void ScriptedShell::RequestEnd(int exit_code) {
  // The first request sets the code: RequestEnd(1) followed by RequestEnd(0) ends with 1.
  if (!end_requested_)
    exit_code_ = exit_code;
  end_requested_ = true;
}

int ScriptedShell::SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) {
  timers_[++last_timer_id_] = {interval, now_ + interval, std::move(callback)};
  return last_timer_id_;
}

void ScriptedShell::KillTimer(int id) {
  timers_.erase(id);
}

void ScriptedShell::AdvanceTime(std::chrono::milliseconds step) {
  const std::chrono::milliseconds end = now_ + step;
  // Timers of 30 and 50 ms advanced by 100 fire at 30, 50, 60, 90 and 100. When two are due
  // together, the lower id goes first.
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == timers_.end())
      break;
    now_ = next->second.due;
    // Rescheduled before the callback runs, since killing the timer there would leave `next`
    // dangling.
    next->second.due += next->second.interval;
    const std::function<void()> callback = next->second.callback;  // the callback may kill its timer
    callback();
  }
  now_ = end;
}

void ScriptedShell::Show(ui::BackgroundWindow& window) {
  shown = &window;
  if (activate_on_show)
    window.Activate();
}

void ScriptedShell::Unload(ui::BackgroundWindow& window) {
  if (shown == &window)
    shown = nullptr;
}

}  // namespace halv::testing

namespace halv::testing {

void ScriptedShell::ShowModal(ui::SelDirWindow& window) {
  ++modal_shows;
  window.visible = true;
  window.Form_Activate();
  if (on_modal)
    on_modal(window);
  if (window.visible)
    throw std::logic_error("the modal window would wait for the user forever");
}

}  // namespace halv::testing
