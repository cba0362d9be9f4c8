// The program on a thread of its own beside the real Qt window, off screen: the window keeps
// serving its loop and painting while the program waits for something, the user's keys and the
// timers reach the window's model only at the program's next pass of the message loop, and the
// boxes the program asks for show on the window's thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_root.h"
#include "ui/background_window.h"
#include "ui/progress_bar.h"
#include "ui/qt/colors.h"
#include "ui/qt/qt_shell.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::qt {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program sleeps this long without a pass of its message loop. At one pulse of WindowUser
// every 10 ms that leaves room for about 30 pulses.
constexpr milliseconds kBlock(300);
// Five pulse periods, which leaves slack for a busy machine, yet only a sixth of kBlock, so a
// window that stood still through the block would exceed it.
constexpr milliseconds kLongestGap(50);

// The user and the window system on the window's thread: every 10 ms it looks at the shown
// window, asks it for a repaint, and calls `act` with it, once the window is there.
class WindowUser : public QObject {
 public:
  // The timer belongs to the thread that builds this object and ticks only while that thread runs
  // an event loop. The tests therefore build it on the window's thread before they call
  // RunProgram.
  explicit WindowUser(std::function<void(QWidget&)> act) : act_(std::move(act)) {
    QObject::connect(&pulse_, &QTimer::timeout, [this] { Look(); });
    pulse_.start(10);
  }

  // The times of the paints of the window.
  std::vector<Clock::time_point> paints;

 protected:
  // Returning false passes the event on, so the window still paints itself as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      paints.push_back(Clock::now());
    return false;
  }

 private:
  void Look() {
    QWidget* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible())
        view = w;
    }
    if (view == nullptr)
      return;
    // The filter goes on only when another window comes up, not at every pulse.
    if (view != watched_) {
      watched_ = view;
      view->installEventFilter(this);
    }
    // update() only schedules a paint. It comes at a later pass of the window's loop, and requests
    // made before then merge into one.
    view->update();
    act_(*view);
  }

  std::function<void(QWidget&)> act_;
  QTimer pulse_;
  QWidget* watched_ = nullptr;
};

// sendEvent delivers the activation before it returns. ShowFree waits for its effect, so the tests
// here call this at every pulse and do not depend on the platform to activate the window.
void Activate(QWidget& view) {
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&view, &activate);
}

class ProgramThreadTest : public ::testing::Test {
 protected:
  // The final 0 keeps a platform that is already set. This runs before the first fixture object
  // exists, and so before its shell_ is created.
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 0); }

  // Shows `window` full screen and waits, passing the message loop, until its first activation
  // has freed it.
  void ShowFree(BackgroundWindow& window) {
    window.Load(shell_->GetScreen());
    shell_->Show(window);
    window.FullScreen(shell_->GetScreen());
    // The activation reaches the model only in DoEvents, so each round needs a pass. After 200
    // rounds of 5 ms, about a second, the loop gives up and the check below fails instead of the
    // test hanging.
    for (int i = 0; i < 200 && !window.IsFree(); ++i) {
      shell_->DoEvents();
      shell_->Sleep(milliseconds(5));
    }
    EXPECT_TRUE(window.IsFree());
  }

  testing::TempRoot root_;
  int argc_ = 1;
  char name_[16] = "ui_qt_tests";
  char* argv_[2] = {name_, nullptr};
  // Declared after root_, argc_ and argv_, which its creation uses. Members are destroyed in
  // reverse order, so these also outlive the shell.
  std::unique_ptr<WindowShell> shell_ = CreateQtShell(root_.Env(), argc_, argv_);
  const std::thread::id window_thread_ = std::this_thread::get_id();
};

TEST_F(ProgramThreadTest, TheWindowPaintsTheLastPassWhileTheProgramIsBlocked) {
  // Besides marking the block this flag publishes the plain ints below: the program writes them
  // before it sets the flag, and the window's thread reads them only after it has seen the flag
  // set.
  std::atomic<bool> blocked = false;
  std::vector<Clock::time_point> pulses;
  std::optional<std::string> filled, beyond;  // the bar as a paint showed it during the block
  BackgroundWindow window;
  int bar_x = 0, quarter = 0, half = 0, bar_y = 0;
  WindowUser user([&](QWidget& view) {
    Activate(view);
    if (!blocked)
      return;
    pulses.push_back(Clock::now());
    // One picture is enough, and rendering at every pulse would itself lengthen the gaps being
    // measured.
    if (!filled) {
      const QImage image = view.grab().toImage();
      // With a bar 400 pixels wide, quarter is 100 and the samples lie at 50 and 200. The quarter
      // last shown covers only the first, while the three quarters in the model cover both, so the
      // second pixel tells the two states apart.
      filled = image.pixelColor(bar_x + quarter / 2, bar_y).name().toStdString();
      beyond = image.pixelColor(bar_x + half, bar_y).name().toStdString();
    }
  });
  Clock::time_point start, end;
  const int exit_code = shell_->RunProgram([&] {
    ShowFree(window);
    const Screen screen = shell_->GetScreen();
    const Rect bar = window.prgPart.rect;
    // The model measures in twips and the picture in pixels. At 15 twips per pixel, a bar with top
    // 300 and height 150 is sampled at (300 + 75) / 15 = 25.
    bar_x = bar.left / screen.twips_per_pixel_x;
    bar_y = (bar.top + bar.height / 2) / screen.twips_per_pixel_y;
    quarter = bar.width / 4 / screen.twips_per_pixel_x;
    half = bar.width / 2 / screen.twips_per_pixel_x;
    DrawProgressBar(25, window.prgPart, nullptr, nullptr, "", screen.twips_per_pixel_x, *shell_);
    // Three quarters in the model, with no pass of the message loop to show them.
    window.prgPart.FillBox({0, 0, bar.width * 3 / 4, bar.height, kSysHighlight});
    start = Clock::now();
    blocked = true;
    std::this_thread::sleep_for(kBlock);
    blocked = false;
    end = Clock::now();
    shell_->DoEvents();
    return 7;
  });
  EXPECT_EQ(exit_code, 7);

  // The gaps include the one from the start to the first pulse and the one from the last pulse to
  // the end. For pulses at 10, 20 and 90 in a block of 100 ms the longest is 70. With no pulse at
  // all it is the whole block.
  Clock::time_point last = start;
  Clock::duration longest{};
  for (const Clock::time_point pulse : pulses) {
    longest = std::max(longest, pulse - last);
    last = pulse;
  }
  longest = std::max(longest, end - last);
  EXPECT_LE(longest, kLongestGap) << pulses.size() << " passes of the window's loop during the block";
  EXPECT_TRUE(std::any_of(user.paints.begin(), user.paints.end(),
                          [&](Clock::time_point p) { return p > start && p < end; }));
  ASSERT_TRUE(filled.has_value() && beyond.has_value());
  EXPECT_EQ(*filled, ToQColor(kSysHighlight).name().toStdString());
  EXPECT_EQ(*beyond, ToQColor(kSysWindowBackground).name().toStdString());
}

TEST_F(ProgramThreadTest, WhatComesDuringABlockReachesTheModelAtTheNextPassOnce) {
  const struct {
    const char* what;
    std::function<void(QWidget&)> act;  // on the window's thread, during the block; none: a timer
  } kCases[] = {
      {"Esc", [](QWidget& view) { QTest::keyClick(&view, Qt::Key_Escape); }},
      {"Alt+F4", [](QWidget& view) { QTest::keyClick(&view, Qt::Key_F4, Qt::AltModifier); }},
      {"a close request",
       [](QWidget& view) {
         QCloseEvent close;
         QApplication::sendEvent(&view, &close);
       }},
      {"the ticks of a timer", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> blocked = false, acted = false, shown_after = false;
    WindowUser user([&](QWidget& view) {
      Activate(view);
      // Only the first pulse within the block acts, so a count above one could not come from a
      // repeated key.
      if (blocked && c.act && !acted) {
        c.act(view);
        // Read straight after the action: a key or close request must not hide the window by
        // itself, since the end is the program's decision.
        shown_after = view.isVisible();
        acted = true;
      }
    });
    int reached = 0;
    int reached_before = -1, reached_after = -1;
    std::thread::id ended_on;
    const int exit_code = shell_->RunProgram([&] {
      BackgroundWindow window;
      window.on_end_requested = [&] {
        ++reached;
        shell_->RequestEnd(util::kExitFailed);
      };
      ShowFree(window);
      int timer = 0;
      if (!c.act) {
        // About 30 ticks fall due during the block, yet the model may see only one of them.
        timer = shell_->SetTimer(milliseconds(10), [&] {
          ++reached;
          shell_->RequestEnd(util::kExitFailed);
        });
      }
      blocked = true;
      std::this_thread::sleep_for(kBlock);
      blocked = false;
      EXPECT_TRUE(acted || !c.act);
      // Taken before the first pass, so anything counted here would have reached the model while
      // the program was asleep.
      reached_before = reached;
      int code = -1;
      try {
        shell_->DoEvents();
      } catch (const util::ProgramEnd& end) {
        code = end.exit_code;
        ended_on = std::this_thread::get_id();
      }
      // Killed before the second pass, which must find neither a new tick nor a leftover of the
      // first event.
      if (timer != 0)
        shell_->KillTimer(timer);
      shell_->DoEvents();
      reached_after = reached;
      shell_->Unload(window);
      return code;
    });
    EXPECT_EQ(reached_before, 0);
    EXPECT_EQ(reached_after, 1);
    EXPECT_EQ(exit_code, util::kExitFailed);
    // A default id belongs to no thread, so this shows that the end was caught at all.
    EXPECT_NE(ended_on, std::thread::id());
    EXPECT_NE(ended_on, window_thread_);
    EXPECT_TRUE(shown_after || !c.act);
  }
}

TEST_F(ProgramThreadTest, BoxesAndWindowsOfTheProgramShowOnTheWindowsThread) {
  const struct {
    const char* what;
    std::function<void(QWidget&)> answer;  // on the window's thread, to the modal window
    std::function<int(BackgroundWindow&)> ask;
    int expected;
  } kCases[] = {
      {"a message box",
       [](QWidget& box) { qobject_cast<QMessageBox*>(&box)->button(QMessageBox::No)->click(); },
       [&](BackgroundWindow&) {
         return static_cast<int>(shell_->MessageBox("Text", "Title", Buttons::kYesNo, Icon::kQuestion));
       },
       static_cast<int>(Answer::kNo)},
      {"the folder browser", [](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); },
       [&](BackgroundWindow&) { return static_cast<int>(shell_->BrowseForFolder("Title").size()); }, 0},
      {"the folder window",
       [](QWidget& window) {
         for (QPushButton* b : window.findChildren<QPushButton*>()) {
           if (b->isDefault())
             b->click();
         }
       },
       [&](BackgroundWindow&) {
         SelDirWindow folder(*shell_);
         folder.Form_Load();
         shell_->ShowModal(folder);
         return folder.Action;
       },
       1},
      {"the wait for the end", nullptr,
       [&](BackgroundWindow& window) {
         window.on_end_requested = [&] { shell_->RequestEnd(util::kExitNotDone); };
         int code = -1;
         try {
           shell_->RunUntilEnd();
         } catch (const util::ProgramEnd& end) {
           code = end.exit_code;
         }
         return code;
       },
       util::kExitNotDone},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> asking = false;
    bool answered = false;
    WindowUser user([&](QWidget& view) {
      Activate(view);
      QWidget* modal = QApplication::activeModalWidget();
      if (!asking || answered)
        return;
      if (c.answer && modal != nullptr && modal->isVisible()) {
        answered = true;
        // Posted, so that the pulse has returned before the answer closes the window. With modal
        // as the context object, the call is dropped if that window is destroyed first.
        QTimer::singleShot(0, modal, [&c, modal] { c.answer(*modal); });
      } else if (!c.answer && modal == nullptr) {
        answered = true;
        QTest::keyClick(&view, Qt::Key_Escape);
      }
    });
    std::thread::id asked_on;
    const int result = shell_->RunProgram([&] {
      asked_on = std::this_thread::get_id();
      BackgroundWindow window;
      ShowFree(window);
      // Set only once the window is free, so the pulses during ShowFree do not count as the moment
      // to answer.
      asking = true;
      const int answer = c.ask(window);
      shell_->Unload(window);
      return answer;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(answered);
    EXPECT_NE(asked_on, window_thread_);
  }
}

}  // namespace
}  // namespace halv::ui::qt
