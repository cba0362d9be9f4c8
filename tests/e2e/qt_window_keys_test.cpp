// The Qt window, off screen, driven by a user who presses keys: Esc and Alt+F4 on the folder
// window mean its Cancel button, Esc on a Yes/No question changes nothing, and a cancelled run
// ends as not done with drive C as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_program.h"
#include "demo_prefix.h"
#include "ui/qt/qt_shell.h"
#include "util/end_program.h"

namespace halv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class StartedFromDistribution : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

// Watches the modal windows as they come. On every message box it presses Esc and, when the box is
// still there a little later, answers Yes; on the folder window it presses `folder_key`. What it
// met is in `seen`.
class KeyboardUser {
 public:
  KeyboardUser(Qt::Key folder_key, Qt::KeyboardModifiers modifiers)
      : key_(folder_key), modifiers_(modifiers) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(50);
  }

  std::vector<std::string> seen;

 private:
  // Keys are pressed from a timer of their own: a key that opens a box waits in the box's loop.
  static void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTimer::singleShot(0, window, [window, key, modifiers] {
      QWidget* focus = window->focusWidget();
      QTest::keyClick(focus != nullptr ? focus : window, key, modifiers);
    });
  }

  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
      return;
    const int looks = modal->property("looks").toInt();
    modal->setProperty("looks", looks + 1);
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (looks == 0) {
      seen.push_back(box != nullptr ? box->text().toStdString() : "folder window");
      if (box != nullptr)
        Press(box, Qt::Key_Escape, Qt::NoModifier);
      else
        Press(modal, key_, modifiers_);
    } else if (looks == 5 && box != nullptr) {
      seen.push_back("still asked");
      QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
    }
  }

  Qt::Key key_;
  Qt::KeyboardModifiers modifiers_;
  QTimer timer_;
};

TEST(QtWindowKeysTest, EscAndAltF4OnTheFolderWindowCancelAfterTheQuestion) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } kCases[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier}, {"Alt+F4", Qt::Key_F4, Qt::AltModifier}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::DemoPrefix demo;
    const auto before = demo.DriveC();
    const auto host = platform::NewHostEnv(demo.Prefix());
    StartedFromDistribution env(*host);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    const auto shell = ui::qt::CreateQtShell(env, argc, argv);
    KeyboardUser user(c.key, c.modifiers);

    EXPECT_EQ(app::Main(env, *shell, "/F"), util::kExitNotDone);
    // Yes to the first question goes on to the folder window; the key there asks whether to cancel;
    // Esc closes the closing message, which has OK alone.
    EXPECT_THAT(user.seen, ElementsAre(StartsWith("Chcete upgradovať Halvoru na verziu "), "still asked",
                                       "folder window", HasSubstr("Chcete naozaj ukončiť upgrade?"),
                                       "still asked", "Upgrade bol neúspešný a treba ho zopakovať."));
    EXPECT_EQ(demo.DriveC(), before);
  }
}

}  // namespace
}  // namespace halv
