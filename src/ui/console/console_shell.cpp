/*
 * Drives the window models from a terminal, with timers, questions and folder entry handled by one
 * object. Timers have no thread of their own: they run when DoEvents or the loop in ShowModal
 * polls them. Questions and prompts first end an open progress line through the view's Break.
 * RequestEnd only records the wish to end, and DoEvents or RunUntilEnd carries it out. A path
 * typed in ShowModal waits in typed_folder_ until the window's browse handling asks
 * BrowseForFolder for it.
 */
#include "ui/console/console_shell.h"

#include <chrono>
#include <map>
#include <thread>

#include "platform/console.h"
#include "platform/text.h"
#include "ui/background_window.h"
#include "ui/console/console_view.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::console {
namespace {

using Clock = std::chrono::steady_clock;
namespace term = platform::console;

constexpr int kKeyEnter = 13;

const char* IconWord(Icon icon) {
  switch (icon) {
    case Icon::kCritical:
      return "CHYBA";
    case Icon::kQuestion:
      return "OTÁZKA";
    case Icon::kExclamation:
      return "UPOZORNENIE";
    case Icon::kInformation:
      return "INFORMÁCIA";
    case Icon::kNone:
      break;
  }
  return "";
}

// An answer outside this list counts as no, an empty line included.
bool IsYes(const std::string& answer) {
  const std::string a = text::FoldCase(answer);
  return a == "a" || a == "áno" || a == "ano" || a == "y" || a == "yes";
}

class ConsoleShell final : public Shell {
 public:
  ConsoleShell() : view_(term::OutputIsTerminal()) {}

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    // Brings the window's text up to date first, so that the question stands below the state it
    // refers to.
    Render();
    std::string out = view_.Break() + "\n[" + title + "]";
    if (icon != Icon::kNone)
      out += std::string(" ") + IconWord(icon) + ":";
    out += "\n" + text + "\n";
    term::Write(out);
    if (buttons == Buttons::kOkOnly)
      return Answer::kOk;
    const bool yes_no = buttons == Buttons::kYesNo || buttons == Buttons::kYesNoCancel;
    term::Write(yes_no ? "Áno / Nie? " : "OK / Zrušiť (áno = OK)? ");
    const std::optional<std::string> line = ReadAnswer();
    // A missing line counts as no, so without an answer the result is kNo or kCancel.
    const bool yes = line && IsYes(*line);
    if (yes_no)
      return yes ? Answer::kYes : Answer::kNo;
    return yes ? Answer::kOk : Answer::kCancel;
  }

  std::string BrowseForFolder(const std::string& title) override {
    // A path left by ShowModal is handed over without a prompt and only once, so the next call
    // asks the user again.
    if (typed_folder_) {
      std::string folder = *typed_folder_;
      typed_folder_.reset();
      return folder;
    }
    term::Write(view_.Break() + title + " (prázdny riadok = zrušiť) ");
    const std::optional<std::string> line = ReadAnswer();
    return line ? *line : "";
  }

  void DoEvents() override {
    // Timers run before Render so that their changes are shown in this same call, and an end that
    // one of them requests takes effect at once.
    RunDueTimers();
    Render();
    if (end_requested_) {
      term::Write(view_.Break());
      util::EndProgram(exit_code_);
    }
  }

  [[noreturn]] void RunUntilEnd() override {
    Render();
    // A terminal has no window to close: the summary is on the screen, so the run ends as if
    // the user had closed the window.
    if (!end_requested_ && window_ != nullptr)
      window_->KeyDown(kKeyEscape, 0);
    term::Write(view_.Break());
    // If no end has been requested even now, for example because the window is not free yet and
    // ignores Esc, the run ends with kExitFailed.
    util::EndProgram(end_requested_ ? exit_code_ : util::kExitFailed);
  }

  void RequestEnd(int exit_code) override {
    // The first request decides the code: RequestEnd(3) followed by RequestEnd(0) still ends with
    // 3.
    if (!end_requested_)
      exit_code_ = exit_code;
    end_requested_ = true;
  }

  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    // Ids count up from 1 and are not reused, so killing an old id cannot hit a newer timer.
    timers_[++last_timer_id_] = {interval, Clock::now() + interval, std::move(callback)};
    return last_timer_id_;
  }

  void KillTimer(int id) override { timers_.erase(id); }

  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  void Beep() override { term::Write("\a"); }
  Screen GetScreen() override { return Screen{}; }
  // An estimate that ignores the font: 90 twips for each unit of text::Length, so a length of 10
  // gives 900.
  double TextWidthTwips(const Font&, const std::string& text) override {
    return 90.0 * static_cast<double>(text::Length(text));
  }
  bool CanPaintGradient() override { return false; }

  // Only the address is kept. The window must stay alive until Unload, because each later Render
  // reads it.
  void Show(BackgroundWindow& window) override {
    window_ = &window;
    window.Activate();
    Render();
  }

  void Unload(BackgroundWindow& window) override {
    // Unloading a window that is not the one shown leaves the current one in place.
    if (window_ == &window)
      window_ = nullptr;
  }

  // The proposed folder and its countdown; Enter continues, a typed path is checked and taken,
  // and the time-out continues by itself, all through the window's own events. The countdown-only
  // window has no choice to offer: there a line is Enter, which goes on with the found folder.
  void ShowModal(SelDirWindow& window) override {
    Render();
    window.visible = true;
    const bool choice = window.frame2_visible;
    term::Write(view_.Break() + "\n[" + window.caption + "]\nAdresár: " + window.lblDir.caption +
                (choice ? "\nEnter = pokračovať, iná cesta = zmeniť adresár, \"storno\" = zrušiť upgrade.\n"
                        : "\nEnter = pokračovať.\n"));
    window.Form_Activate();
    std::string last_remain;
    while (window.visible) {
      const bool terminal = term::OutputIsTerminal();
      // A terminal redraws the countdown at each change; other output gets the first value only,
      // so a log does not grow by a line per tick. The escape sequence clears what a longer text
      // left behind, as when 10 becomes 9.
      if (window.lblRemain.caption != last_remain && (last_remain.empty() || terminal)) {
        last_remain = window.lblRemain.caption;
        term::Write("\r" + window.Label3.caption + " " + last_remain + (terminal ? "\x1b[K" : "\n"));
      }
      // Input is awaited in short slices. While the countdown runs, 50 ms without input lets the
      // due timers run, and one of them may hide the window and so end the loop. Without a
      // countdown the timers are not polled and the loop only rechecks the window every 200 ms.
      if (!window.TimerRunning()) {
        if (!term::InputReady(std::chrono::milliseconds(200)))
          continue;
      } else if (!term::InputReady(std::chrono::milliseconds(50))) {
        RunDueTimers();
        continue;
      }
      const std::optional<std::string> line = ReadAnswer();
      if (!choice) {
        window.Form_KeyDown(kKeyEnter, 0);
      } else if (!line || line->empty()) {
        // A missing line is treated like Enter, so the dialog does not wait for a user who cannot
        // answer.
        window.cmdOK_Click();
      } else if (text::FoldCase(*line) == "storno") {
        window.cmdCancel_Click();
      } else {
        // A typed path goes through the browse button's checks as if it had been browsed to.
        typed_folder_ = *line;
        window.cmdBrowse_Click();
        // Drops the path if the window did not collect it; otherwise a later BrowseForFolder would
        // return it unasked.
        typed_folder_.reset();
        term::Write("Adresár: " + window.lblDir.caption + "\n");
      }
    }
    term::Write("\n");
  }

 private:
  // A line typed by the user; input that is no terminal does not echo, so the line end is written.
  std::optional<std::string> ReadAnswer() {
    std::optional<std::string> line = term::ReadLine();
    if (!term::InputIsTerminal())
      term::Write((line ? *line : "") + "\n");
    return line;
  }

  void Render() {
    if (window_ != nullptr)
      term::Write(view_.Render(*window_));
  }

  void RunDueTimers() {
    const Clock::time_point now = Clock::now();
    // Callbacks are copied out and called after the loop, because one that sets or kills a timer
    // changes the map being walked. The copy also keeps a callback alive while it removes its own
    // timer.
    std::vector<std::function<void()>> due;
    for (auto& [id, timer] : timers_) {
      if (timer.due <= now) {
        // Counted from now, so missed intervals are not made up: a 1000 ms timer first polled at
        // 3500 ms fires once and is next due at 4500. Moving it before the call also keeps a
        // callback that calls DoEvents from being started again at once.
        timer.due = now + timer.interval;
        due.push_back(timer.callback);
      }
    }
    for (const auto& callback : due)
      callback();
  }

  struct Timer {
    std::chrono::milliseconds interval;
    Clock::time_point due;
    std::function<void()> callback;
  };

  ConsoleView view_;
  BackgroundWindow* window_ = nullptr;
  std::map<int, Timer> timers_;
  int last_timer_id_ = 0;
  bool end_requested_ = false;
  int exit_code_ = 0;
  std::optional<std::string> typed_folder_;
};

}  // namespace

std::unique_ptr<Shell> CreateConsoleShell() {
  return std::make_unique<ConsoleShell>();
}

}  // namespace halv::ui::console
