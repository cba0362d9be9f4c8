/*
 * Checks the text that ConsoleView returns for a window model. A view remembers what it has
 * printed, so Render returns only what has changed since the last call, and the order of calls
 * within a test matters. The constructor's flag tells whether the output is a terminal.
 */
#include "ui/console/console_view.h"

#include <gtest/gtest.h>

#include "support/scripted_shell.h"
#include "ui/progress_bar.h"

namespace halv::ui::console {
namespace {

TEST(ConsoleViewTest, PrintsWhatChangedAsLines) {
  BackgroundWindow w;
  testing::ScriptedShell shell;
  ConsoleView view(false);
  EXPECT_EQ(view.Render(w), "== Upgrade Halvora ==\n");
  EXPECT_EQ(view.Render(w), "");
  w.StartFileStep();
  EXPECT_EQ(view.Render(w),
            " > 1. Kopírovanie nových verzií súborov\n   2. Aktualizácia štruktúr databáz\n"
            "   3. Aktualizácia dát v číselníkoch\n   4. Defragmentácia databáz\n");
  w.fraStep.caption = "Kopírujem Halvora.exe  (1 / 3)";
  // The printed bar has 30 cells, so 50 percent fills 15 and 60 percent 18.
  DrawProgressBar(50, w.prgPart, &w.lblStep1, &w.lblStep2, "Kopírovanie súborov", 15, shell);
  EXPECT_EQ(view.Render(w),
            "Kopírujem Halvora.exe  (1 / 3)\n[###############...............]  Kopírovanie súborov: 50 %\n");
  DrawProgressBar(55, w.prgPart, &w.lblStep1, &w.lblStep2, "Kopírovanie súborov", 15, shell);
  EXPECT_EQ(view.Render(w), "");  // without a terminal the bar is printed every ten percent
  DrawProgressBar(60, w.prgPart, &w.lblStep1, &w.lblStep2, "Kopírovanie súborov", 15, shell);
  EXPECT_EQ(view.Render(w), "[##################............]  Kopírovanie súborov: 60 %\n");
  w.rtbInfo.SetText("Pri upgrade sa vyskytli tieto chyby:\r\nUpgrade databázy: chyba");
  EXPECT_EQ(view.Render(w), "\nPri upgrade sa vyskytli tieto chyby:\r\nUpgrade databázy: chyba\n\n");
}

TEST(ConsoleViewTest, RedrawsTheBarInPlaceOnATerminal) {
  BackgroundWindow w;
  testing::ScriptedShell shell;
  ConsoleView view(true);
  // Takes the title out of the way, so that the next result holds the bar alone.
  view.Render(w);
  DrawProgressBar(10, w.prgPart, nullptr, nullptr, "", 15, shell);
  // The carriage return goes back to the start of the line, and ESC [K erases what a longer
  // earlier text left behind.
  EXPECT_EQ(view.Render(w), "\r[###...........................]  \x1b[K");
  w.fraStep.caption = "Defragmentácia C:\\Data\\Halvora.mdb (1 / 2)";
  // The leading line break leaves the bar's line, which was printed without one.
  EXPECT_EQ(view.Render(w), "\nDefragmentácia C:\\Data\\Halvora.mdb (1 / 2)\n");
}

}  // namespace
}  // namespace halv::ui::console
