#include "window_snapshot/mid_run.h"

#include "ui/gradient.h"
#include "ui/progress_bar.h"
#include "ui/rtf_reader.h"

namespace halv::tools {

const char* const kMidRunNews =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue128;}"
    "\\pard\\qc\\cf1\\b\\fs28 Novinky vo verzii 3.0.6\\b0\\cf0\\par"
    "\\pard\\fs20\\par\\b \\'da\\'e8tovn\\'edctvo\\b0 : nov\\'e9 zostavy DPH a r\\'fdchlej\\'9aie "
    "uz\\'e1vierky.\\par"
    "\\b Sklady\\b0 : invent\\'fara s \\i \\u269?iarov\\'fdm k\\'f3dom\\i0 .\\par"
    "\\b Ko\\u269?\\'ednky\\b0 : \\ul krat\\'9aie\\ulnone  \\'e8akanie pri otv\\'e1ran\\'ed d\\'e1t.\\par}";

void ShowMidRun(ui::BackgroundWindow& window, ui::Shell& shell) {
  window.lblTop.caption = window.caption = "Upgrade Halvora verzia 3.0.6";
  window.FullScreen(shell.GetScreen());
  ui::PaintGradient(window, shell);
  window.StartFileStep();
  window.PassToDatabaseSteps();
  window.StartDatabaseStep(2);
  window.rtbInfo.document = ui::ReadRtf(kMidRunNews);
  window.fraStep.caption = "Aktualizácia dát C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb (2 / 2)";
  ui::DrawProgressBar(47, window.prgPart, &window.lblStep1, &window.lblStep2, "Dáta Halvora", 15, shell);
}

}  // namespace halv::tools
