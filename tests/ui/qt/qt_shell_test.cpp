// The real Qt window, rendered off screen: what it shows and how its keys end the program.
#include "ui/qt/qt_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "support/temp_root.h"
#include "ui/background_window.h"
#include "ui/sel_dir_window.h"
#include "util/end_program.h"

namespace halv::ui::qt {
namespace {

class QtShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 0); }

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
  EXPECT_EQ(view->width(), window.rect.width / screen.twips_per_pixel_x);
  EXPECT_EQ(view->height(), window.rect.height / screen.twips_per_pixel_y);
  const auto* title = view->findChild<QLabel*>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text().toStdString(), "Upgrade Halvora");
  EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 255, 0));

  if (!window.IsFree()) {
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_NO_THROW(shell->DoEvents());  // not activated yet: the key is ignored
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(view, &activate);
  }
  ASSERT_TRUE(window.IsFree());
  QTest::keyClick(view, Qt::Key_F4, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_NO_THROW(shell->DoEvents());
  QTest::keyClick(view, Qt::Key_F4, Qt::AltModifier);
  try {
    shell->DoEvents();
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
  QTimer::singleShot(1100, [&] {
    remaining = window.RemainingMs();
    if (auto* label = QApplication::activeModalWidget()) {
      for (const QLabel* l : label->findChildren<QLabel*>()) {
        if (l->text().endsWith(" s"))
          shown = l->text().toStdString();
      }
    }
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

}  // namespace
}  // namespace halv::ui::qt
