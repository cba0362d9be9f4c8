/*
 * Checks how percentages are calculated and how DrawProgressBar turns them into boxes and label
 * texts. A bar keeps its last percentage in its tag, 1 in a new window, and a call draws the
 * stretch between that and the new one, so the expected boxes depend on the calls before. The text
 * stands in one label, or in two where the bar ends inside it.
 */
#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/scripted_shell.h"
#include "ui/background_window.h"

namespace halv::ui {
namespace {

// The leading colons are needed, since testing alone would mean halv::testing here.
class ProgressBarTest : public ::testing::Test {
 protected:
  void Draw(int percent, const std::string& caption = "Defragmentácia", bool labels = true) {
    DrawProgressBar(percent, w_.prgPart, labels ? &w_.lblStep1 : nullptr, labels ? &w_.lblStep2 : nullptr,
                    caption, 15, shell_);
  }
  const std::vector<FilledBox>& Drawing() { return w_.prgPart.drawing; }

  BackgroundWindow w_;            // prgPart: 5895 × 345 twips, 393 pixels wide; labels at 1440 twips
  testing::ScriptedShell shell_;  // 90 twips a character
};

// 12.5 becomes 12 and 37.5 becomes 38, both even. The sign is dropped, so -1 of 4 is 25, and a
// total of 0 or a NaN gives 0.
TEST(CalcPercentTest, RoundsHalvesToEvenAndCaps) {
  struct Case {
    double part, total;
    int percent;
  } cases[] = {{1, 8, 12},  {3, 8, 38}, {1, 3, 33}, {2, 3, 67},  {5, 4, 100},     {3, 0, 0},
               {-1, 4, 25}, {1, 2, 50}, {0, 5, 0},  {NAN, 4, 0}, {1, INFINITY, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CalcPercent(c.part, c.total), c.percent) << c.part << "/" << c.total;
}

TEST_F(ProgressBarTest, FirstCallAtOnePercentOnlyShowsTheBar) {
  w_.prgPart.visible = false;
  Draw(1);
  EXPECT_TRUE(w_.prgPart.visible);
  EXPECT_TRUE(Drawing().empty());
  EXPECT_EQ(w_.lblStep1.caption, "");
  EXPECT_EQ(shell_.event_pumps, 0);
}

TEST_F(ProgressBarTest, ZeroPercentFirstClearsTheFirstPercent) {
  Draw(0);
  ASSERT_EQ(Drawing().size(), 1u);
  // One percent of 5895 is 58.95, so the cleared box ends at 59.
  EXPECT_EQ(Drawing()[0], (FilledBox{0, 0, 59, 345, kSysWindowBackground}));
  EXPECT_EQ(w_.prgPart.tag, "0");
}

TEST_F(ProgressBarTest, RepeatedPercentDrawsNothingAndLeavesTheLabels) {
  Draw(40);
  const auto drawing = Drawing();
  w_.lblStep1.caption = "changed by someone else";
  Draw(40);
  EXPECT_EQ(Drawing(), drawing);
  EXPECT_EQ(w_.lblStep1.caption, "changed by someone else");
  EXPECT_EQ(shell_.event_pumps, 1);
}

TEST_F(ProgressBarTest, ABarWithoutLabelsHasNoText) {
  Draw(60, "Nahrávanie dát", false);
  ASSERT_EQ(Drawing().size(), 1u);
  // Runs from 1 percent to 60: 5895 * 0.6 = 3537.
  EXPECT_EQ(Drawing()[0], (FilledBox{59, 0, 3537, 345, kSysHighlight}));
  EXPECT_EQ(w_.lblStep1.caption, "");
  EXPECT_FALSE(w_.lblStep2.visible);
}

TEST_F(ProgressBarTest, TextIsSplitWhereTheBarEndsInsideIt) {
  Draw(50);
  // The bar ends at 2948 twips; 17 characters reach past it from 1440.
  EXPECT_EQ(w_.lblStep1.caption, "Defragmentácia: 5");
  EXPECT_EQ(w_.lblStep2.caption, "0 %");
  EXPECT_TRUE(w_.lblStep2.visible);
  // (2948 - 1440) / 90 is 16.8, so the bar ends inside the 17th character, which goes to the first
  // label whole.
  EXPECT_EQ(w_.lblStep1.rect.width, 17 * 90);
  EXPECT_EQ(w_.lblStep2.rect.left, 1440 + 17 * 90 + 10);
  EXPECT_EQ(w_.lblStep1.back_color, kSysHighlight);
  EXPECT_EQ(w_.lblStep1.fore_color, kWhite);
  EXPECT_EQ(w_.lblStep2.back_color, kWhite);
  EXPECT_EQ(w_.lblStep2.fore_color, kSysHighlight);
  // The highlight goes on behind that character to 2975, 5 short of the second label at 2980.
  EXPECT_EQ(Drawing().back(), (FilledBox{2948, 0, 1440 + 17 * 90 + 5, 345, kSysHighlight}));
}

TEST_F(ProgressBarTest, LabelColoursFollowTheBarsEnd) {
  struct Case {
    int percent;
    Bgr back, fore;
  } cases[] = {{10, kWhite, kSysHighlight}, {90, kSysHighlight, kWhite}};
  for (const Case& c : cases) {
    // The 20 characters span 1440 to 3240; 10 percent ends near 590 before them and 90 percent
    // near 5306 behind them, so one label is enough.
    Draw(c.percent);
    EXPECT_EQ(w_.lblStep1.caption, "Defragmentácia: " + std::to_string(c.percent) + " %");
    EXPECT_FALSE(w_.lblStep2.visible);
    EXPECT_EQ(w_.lblStep1.back_color, c.back);
    EXPECT_EQ(w_.lblStep1.fore_color, c.fore);
  }
  Draw(20, "");
  EXPECT_EQ(w_.lblStep1.caption, "20 %");
}

TEST_F(ProgressBarTest, GoingBackClearsInTheBackgroundColour) {
  Draw(80);
  Draw(30);
  // The clearing box, then the highlight up to the second label where the text is split.
  ASSERT_GE(Drawing().size(), 2u);
  // 80 percent is 4716, and 30 percent is 1768.5, which becomes the even 1768.
  EXPECT_EQ(Drawing()[Drawing().size() - 2], (FilledBox{1768, 0, 4716, 345, kSysWindowBackground}));
  EXPECT_EQ(Drawing().back().color, kSysHighlight);
  EXPECT_EQ(w_.prgPart.tag, "30");
}

TEST_F(ProgressBarTest, OutOfRangeAndBadTag) {
  w_.prgPart.visible = false;
  Draw(101);
  Draw(-1);
  EXPECT_FALSE(w_.prgPart.visible);
  // Both calls return before touching the bar, so the tag is still the initial 1.
  EXPECT_EQ(w_.prgPart.tag, "1");
  w_.prgPart.tag = "x";
  Draw(0);
  EXPECT_TRUE(Drawing().empty());  // a Tag that is no number counts as 0: nothing to draw
  EXPECT_EQ(w_.prgPart.tag, "0");
}

TEST_F(ProgressBarTest, DrawingStaysBoundedOverALongRun) {
  for (int round = 0; round < 50; ++round) {
    for (int p = 0; p <= 100; ++p)
      Draw(p);
  }
  // Each of the 5050 calls changes the percentage, so the list would run into thousands if old
  // boxes were never dropped.
  EXPECT_LT(Drawing().size(), 250u);
}

}  // namespace
}  // namespace halv::ui
