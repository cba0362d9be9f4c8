// window_snapshot OUT.png: the progress window as a user sees it during the data update, with
// news in the panel and the bar half way, rendered off screen through the real Qt shell.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/qt/qt_shell.h"
#include "window_snapshot/mid_run.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_snapshot OUT.png\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto env = halv::platform::NewHostEnv("/nonexistent-prefix");
  int qt_argc = 1;
  const auto shell = halv::ui::qt::CreateQtShell(*env, qt_argc, argv);

  halv::ui::BackgroundWindow w;
  w.Load(shell->GetScreen());
  shell->Show(w);
  halv::tools::ShowMidRun(w, *shell);
  shell->DoEvents();

  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->grab().toImage().save(out)) {
      std::printf("saved %s (%dx%d)\n", argv[1], top->width(), top->height());
      return 0;
    }
  }
  std::fprintf(stderr, "window_snapshot: no window to save\n");
  return 1;
}
