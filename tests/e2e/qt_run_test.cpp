// The same whole run in the Qt window, rendered off screen: the real shell, the real steps, and a
// user who confirms every message box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/main_program.h"
#include "tools/run_program.h"
#include "ui/qt/qt_shell.h"

namespace halv {
namespace {
namespace fs = std::filesystem;

// The upgrade program as if started from the distribution folder.
class StartedFromDistribution : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

TEST(QtWholeRunTest, SuccessfulRunInTheWindow) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string templ = (fs::temp_directory_path() / "halv-qt-demo-XXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path prefix = fs::path(templ) / "prefix";
  const auto made = testing::RunProgram({HALV_MKDEMO, prefix.string(), "--rows", "100"}, templ);
  ASSERT_EQ(made.exit_code, 0) << made.err;

  // The payload's extractor, a child process, finds the namespace through the environment.
  ::setenv("WINEPREFIX", prefix.c_str(), 1);
  const auto host = platform::NewHostEnv(prefix);

  StartedFromDistribution env(*host);
  int argc = 1;
  char name[] = "e2e_tests";
  char* argv[] = {name, nullptr};
  const auto shell = ui::qt::CreateQtShell(env, argc, argv);
  std::vector<std::string> boxes;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->defaultButton()->click();
    }
  });
  user.start(50);
  // The folder window continues by itself after its countdown.
  EXPECT_EQ(app::Main(env, *shell, "/A /X"), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Upgrade produktu Halvora prebehol úspešne."});
  EXPECT_TRUE(fs::exists(prefix / "drive_c/KORVEN/Halvora/Data/Zaloha_HalvDta.mdb"));
  std::error_code ec;
  fs::remove_all(templ, ec);
}

}  // namespace
}  // namespace halv
