// The real Qt window, rendered off screen: what it shows and how its keys end the program.
#include "ui/qt/qt_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_root.h"
#include "ui/background_window.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::qt {
namespace {

// Unlike a shell held by the fixture, the one each test makes is a local and is gone before root_
// and argv_, which it was given. No program thread is started here: the shell is called directly
// on the test's thread.
class QtShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 0); }

  // Gives the first visible top-level window, or null when none is shown.
  QWidget* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible())
        return w;
    }
    return nullptr;
  }

  testing::TempRoot root_;
  int argc_ = 1;
  char name_[16] = "ui_qt_tests";
  char* argv_[2] = {name_, nullptr};
};

TEST_F(QtShellTest, ShowsTheTitleStripAndEndsOnEscOnlyOnceFree) {
  const auto shell = CreateQtShell(root_.Env(), argc_, argv_);
  BackgroundWindow window;
  window.on_end_requested = [&] { shell->RequestEnd(util::kExitFailed); };
  const Screen screen = shell->GetScreen();
  window.Load(screen);
  shell->Show(window);

  QWidget* view = TopLevel();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(view->windowTitle().toStdString(), "Upgrade Halvora");
  // The model's size is in twips: at 15 twips per pixel a width of 15360 must give a view of 1024
  // pixels.
  EXPECT_EQ(view->width(), window.rect.width / screen.twips_per_pixel_x);
  EXPECT_EQ(view->height(), window.rect.height / screen.twips_per_pixel_y);
  const auto* title = view->findChild<QLabel*>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text().toStdString(), "Upgrade Halvora");
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 255, 0));

  // If showing the window has already activated it, the model is free by now and the ignored key
  // can't be tested, so this part is skipped.
  if (!window.IsFree()) {
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_NO_THROW(shell->DoEvents());  // not activated yet: the key is ignored
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(view, &activate);
  }
  ASSERT_TRUE(window.IsFree());
  // With Ctrl held as well the combination is no longer Alt+F4 and must not end the program.
  QTest::keyClick(view, Qt::Key_F4, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_NO_THROW(shell->DoEvents());
  QTest::keyClick(view, Qt::Key_F4, Qt::AltModifier);
  try {
    shell->DoEvents();
    // Reached only when DoEvents returns normally. The expected way out is the exception.
    ADD_FAILURE() << "Alt+F4 did not end the program";
  } catch (const util::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, util::kExitFailed);
  }
}

TEST_F(QtShellTest, ModalFolderWindowCountsDownAndHidesOnOk) {
  const auto shell = CreateQtShell(root_.Env(), argc_, argv_);
  SelDirWindow window(*shell);
  window.Form_Load();
  window.lblDir.tag = "C:\\KORVEN\\Halvora\\";
  int remaining = 0;
  std::string shown;
  // Set before ShowModal, which does not return until the window closes, so the lambda runs inside
  // the modal loop. After 1100 ms a countdown from 10 s stands near 8900, and the bounds below
  // allow for a timer that fires late.
  QTimer::singleShot(1100, [&] {
    remaining = window.RemainingMs();
    if (auto* label = QApplication::activeModalWidget()) {
      for (const QLabel* l : label->findChildren<QLabel*>()) {
        if (l->text().endsWith(" s"))
          shown = l->text().toStdString();
      }
    }
    // This click is what lets ShowModal return. It must come last, as the lambda reads the open
    // window first.
    window.cmdOK_Click();
  });
  shell->ShowModal(window);
  EXPECT_EQ(window.Action, 1);
  EXPECT_FALSE(window.visible);
  EXPECT_LE(remaining, 9200);
  EXPECT_GE(remaining, 8000);
  EXPECT_NE(shown, "10 s");
}

TEST_F(QtShellTest, TimersRunFromTheEventLoop) {
  const auto shell = CreateQtShell(root_.Env(), argc_, argv_);
  int ticks = 0;
  int id = 0;
  // The handler reads id by reference. Ticks come from the event loop, which runs only after the
  // assignment, so the third tick kills the right timer.
  id = shell->SetTimer(std::chrono::milliseconds(10), [&] {
    if (++ticks == 3) {
      shell->KillTimer(id);
      shell->RequestEnd(util::kExitDone);
    }
  });
  try {
    shell->RunUntilEnd();
  } catch (const util::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, util::kExitDone);
  }
  EXPECT_EQ(ticks, 3);
}

TEST_F(QtShellTest, EscAndAltF4OnAMessageBoxMeanItsCancelOrOkElseNothing) {
  const auto shell = CreateQtShell(root_.Env(), argc_, argv_);
  BackgroundWindow window;
  window.on_end_requested = [&] { shell->RequestEnd(util::kExitFailed); };
  window.Load(shell->GetScreen());
  shell->Show(window);
  QEvent activate(QEvent::WindowActivate);
  // The window behind the box has to be free, or it would ignore a leaked key and the last check
  // of each case would prove nothing.
  QApplication::sendEvent(TopLevel(), &activate);
  ASSERT_TRUE(window.IsFree());

  const struct {
    const char* what;
    Buttons buttons;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
    Answer answer;  // the key's, or else the default button's
  } kCases[] = {
      {"Esc on OK", Buttons::kOkOnly, Qt::Key_Escape, Qt::NoModifier, true, Answer::kOk},
      {"Alt+F4 on OK", Buttons::kOkOnly, Qt::Key_F4, Qt::AltModifier, true, Answer::kOk},
      {"Esc on OK/Cancel", Buttons::kOkCancel, Qt::Key_Escape, Qt::NoModifier, true, Answer::kCancel},
      {"Esc on Yes/No/Cancel", Buttons::kYesNoCancel, Qt::Key_Escape, Qt::NoModifier, true, Answer::kCancel},
      {"Esc on Yes/No", Buttons::kYesNo, Qt::Key_Escape, Qt::NoModifier, false, Answer::kYes},
      {"Alt+F4 on Yes/No", Buttons::kYesNo, Qt::Key_F4, Qt::AltModifier, false, Answer::kYes},
      {"Esc on Abort/Retry/Ignore", Buttons::kAbortRetryIgnore, Qt::Key_Escape, Qt::NoModifier, false,
       Answer::kAbort},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    bool closed = false;
    // Queued before the box opens, because MessageBox blocks until it is answered. The lambda then
    // runs in the box's own loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // A typed key goes to the widget with the focus, and the box itself takes it only if there
      // is none.
      QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, c.key, c.modifiers);
      QCoreApplication::processEvents();
      // A box that ignored the key is still open, and clicking its default button lets MessageBox
      // return. That is why the Yes/No cases expect kYes and Abort/Retry/Ignore expects kAbort.
      closed = !box->isVisible();
      if (!closed)
        box->defaultButton()->click();
    });
    EXPECT_EQ(shell->MessageBox("Text", "Title", c.buttons, Icon::kCritical), c.answer);
    EXPECT_EQ(closed, c.closes);
    EXPECT_NO_THROW(shell->DoEvents());  // the key was the box's, not the progress window's
  }
}

// What Qt says while it runs; it warns when an exception unwinds through its event loop.
std::vector<std::string> g_qt_messages;

// Qt takes a plain function pointer as its handler, which can't capture anything, so the messages
// go to a global.
void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_qt_messages.push_back(text.toStdString());
}

TEST_F(QtShellTest, AnEndThrownFromATimerEndsTheProgramOnceTheLoopHasReturned) {
  const auto shell = CreateQtShell(root_.Env(), argc_, argv_);
  g_qt_messages.clear();
  // The previous handler is put back once the cases have run, so later tests don't write into the
  // list.
  const QtMessageHandler previous = qInstallMessageHandler(KeepQtMessage);
  const struct {
    const char* loop;
    std::function<void()> run;
  } kCases[] = {
      {"folder window",
       [&] {
         SelDirWindow folder(*shell);
         folder.Form_Load();
         shell->ShowModal(folder);
       }},
      {"message box", [&] { shell->MessageBox("Text", "Title", Buttons::kYesNo, Icon::kQuestion); }},
      {"waiting for the end", [&] { shell->RunUntilEnd(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.loop);
    int id = 0;
    // The 300 ms give the loop under test time to start, so that the end is thrown from inside it.
    id = shell->SetTimer(std::chrono::milliseconds(300), [&] {
      // Killed before the throw, since nothing after EndProgram would run and the timer would tick
      // on into the next case.
      shell->KillTimer(id);
      util::EndProgram(util::kExitNotDone);
    });
    int exit_code = -1;
    try {
      c.run();
    } catch (const util::ProgramEnd& end) {
      exit_code = end.exit_code;
    }
    EXPECT_EQ(exit_code, util::kExitNotDone);
    // The exception must not leave a modal window behind, which would block the input of the
    // others.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  qInstallMessageHandler(previous);
  for (const std::string& message : g_qt_messages)
    EXPECT_EQ(message.find("exception"), std::string::npos) << message;
}

}  // namespace
}  // namespace halv::ui::qt
