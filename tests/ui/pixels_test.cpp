/*
 * Checks the conversion of a picture box's drawing from twips to whole pixels. The first test
 * fills a bar step by step and paints the resulting boxes into one row, to see how far it is
 * filled and whether a gap is left. The second compares the edges of single boxes.
 */
#include "ui/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/scripted_shell.h"
#include "ui/progress_bar.h"

namespace halv::ui {
namespace {

// Paints the drawing's pixel boxes in order into one row of the bar's width.
std::vector<Bgr> PaintedRow(const PictureBox& bar, const Screen& screen, int width_px) {
  std::vector<Bgr> row(static_cast<std::size_t>(width_px), bar.back_color);
  for (const FilledBox& box : DrawingInPixels(bar, screen)) {
    // Clipping keeps a box that reaches past the bar from writing outside the row.
    for (int x = std::max(box.left, 0); x < std::min(box.right, width_px); ++x)
      row[static_cast<std::size_t>(x)] = box.color;
  }
  return row;
}

TEST(DrawingInPixelsTest, BarsFillWithoutSeamsUpToTheirLastPixel) {
  struct Case {
    const char* what;
    int width_twips;
    double factor;
    int step;
    int width_px;
  } cases[] = {
      {"the progress window's bar, a percent at a time", 5895, 15, 1, 393},
      {"the countdown strip, two percent a tick", 4455, 1, 2, 297},
      {"a bar that is no whole number of pixels", 5900, 15, 3, 393},
  };
  const Screen screen{1024, 768, 15, 15};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedShell shell;
    PictureBox bar;
    bar.rect = {0, 0, c.width_twips, 345};
    bar.tag = "0";
    // The bound lets the last step overshoot and be capped: in steps of 3 it goes 99, 102, shown
    // as 100.
    for (int percent = c.step; percent <= 100 + c.step - 1; percent += c.step) {
      const int shown = std::min(percent, 100);
      DrawProgressBar(shown, bar, nullptr, nullptr, "", c.factor, shell);
      const std::vector<Bgr> row = PaintedRow(bar, screen, c.width_px);
      const auto first_empty = std::find(row.begin(), row.end(), bar.back_color);
      const int filled = static_cast<int>(first_empty - row.begin());
      SCOPED_TRACE(shown);
      // Highlight behind the first empty pixel means that two boxes did not meet.
      EXPECT_EQ(std::find(first_empty, row.end(), kSysHighlight), row.end()) << "a seam after " << filled;
      EXPECT_NEAR(filled, c.width_px * shown / 100.0, 1);
      if (shown == 100) {
        EXPECT_EQ(filled, c.width_px);
      }
    }
  }
}

TEST(DrawingInPixelsTest, RoundsEachEdgeAndKeepsColours) {
  PictureBox box;
  // Neighbours share the edge 59, which is 3.93 pixels and becomes 4 for both, so no gap opens. In
  // the small box 7 goes down to 0 and 8 up to 1, 22 to 1 and 23 to 2.
  box.drawing = {{0, 0, 59, 345, kSysHighlight}, {59, 0, 118, 345, kSysHighlight}, {7, 8, 22, 23, kWhite}};
  const std::vector<FilledBox> expected = {
      {0, 0, 4, 23, kSysHighlight}, {4, 0, 8, 23, kSysHighlight}, {0, 1, 1, 2, kWhite}};
  EXPECT_EQ(DrawingInPixels(box, Screen{1024, 768, 15, 15}), expected);
}

}  // namespace
}  // namespace halv::ui
