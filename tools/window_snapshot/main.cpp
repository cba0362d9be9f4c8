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
#include "ui/gradient.h"
#include "ui/progress_bar.h"
#include "ui/qt/qt_shell.h"
#include "ui/rtf_reader.h"

namespace {

constexpr const char* kNews =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue128;}"
    "\\pard\\qc\\cf1\\b\\fs28 Novinky vo verzii 3.0.6\\b0\\cf0\\par"
    "\\pard\\fs20\\par\\b \\'da\\'e8tovn\\'edctvo\\b0 : nov\\'e9 zostavy DPH a r\\'fdchlej\\'9aie "
    "uz\\'e1vierky.\\par"
    "\\b Sklady\\b0 : invent\\'fara s \\i \\u269?iarov\\'fdm k\\'f3dom\\i0 .\\par"
    "\\b Ko\\u269?\\'ednky\\b0 : \\ul krat\\'9aie\\ulnone  \\'e8akanie pri otv\\'e1ran\\'ed d\\'e1t.\\par}";

}  // namespace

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
  w.lblTop.caption = w.caption = "Upgrade Halvora verzia 3.0.6";
  w.FullScreen(shell->GetScreen());
  halv::ui::PaintGradient(w, *shell);
  w.StartFileStep();
  w.PassToDatabaseSteps();
  w.StartDatabaseStep(2);
  w.rtbInfo.document = halv::ui::ReadRtf(kNews);
  w.fraStep.caption = "Aktualizácia dát C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb (2 / 2)";
  halv::ui::DrawProgressBar(47, w.prgPart, &w.lblStep1, &w.lblStep2, "Dáta Halvora", 15, *shell);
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
