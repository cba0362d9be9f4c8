// The pictures of both windows as Qt paints them off screen: the progress bar's fill, the step
// marker and the browse button's folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>
#include <cstdlib>

#include "support/scripted_shell.h"
#include "ui/progress_bar.h"
#include "ui/qt/background_view.h"
#include "ui/qt/colors.h"
#include "ui/qt/sel_dir_view.h"
#include "ui/qt/test_application.h"
#include "ui/sel_dir_window.h"

namespace halv::ui::qt {
namespace {

// 15 twips a pixel; the pixel positions below are twips divided by 15.
const Screen kScreen{1024, 768, 15, 15};

// Draws the real Qt views and examines the pixels that grab returns. The views are local to the
// tests, so they are gone before app_, which is destroyed with the fixture; Qt widgets need an
// application for as long as they live.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_.screen = kScreen; }

  testing::ScriptedShell shell_;

 private:
  TestApplication app_;
};

// Green may lie from 151 to 197 and blue from 113 to 159, which keeps out the yellow of the
// waiting steps with its green of 255.
bool IsMarkerColour(QColor c) {
  return c.alpha() > 128 && c.red() > 230 && std::abs(c.green() - 174) < 24 && std::abs(c.blue() - 136) < 24;
}

TEST_F(DrawingTest, BarFillsWithoutSeamsAndReachesItsEndAtHundredPercent) {
  BackgroundWindow model;
  model.FullScreen(kScreen);
  BackgroundView view(model, kScreen);
  const QRect bar(16, 440, 393, 23);  // prgPart: 240, 6600; 5895 × 345 twips
  const QColor highlight = ToQColor(kSysHighlight);
  // One view serves the whole run, so each step adds to the drawing of those before it and a seam
  // from an earlier percentage would still show.
  for (int percent = 0; percent <= 100; ++percent) {
    DrawProgressBar(percent, model.prgPart, nullptr, nullptr, "", 15, shell_);
    view.Sync();
    const QImage image = view.grab(bar).toImage();
    const int y = image.height() - 3;  // below the bar's text labels
    int filled = 0;
    while (filled < image.width() && image.pixelColor(filled, y) == highlight)
      ++filled;
    int beyond = filled;
    // Reaching the right edge without another highlighted pixel shows that the fill is one piece.
    while (beyond < image.width() && image.pixelColor(beyond, y) != highlight)
      ++beyond;
    SCOPED_TRACE(percent);
    EXPECT_EQ(beyond, image.width()) << "a seam after " << filled << " filled pixels";
    // The fill ends on a whole pixel: 50 percent is 196.5, so 196 and 197 both pass.
    EXPECT_NEAR(filled, 393 * percent / 100.0, 1);
    if (percent == 100) {
      EXPECT_EQ(filled, 393);
    }
  }
}

TEST_F(DrawingTest, MarkerIsTheDesignedTriangle) {
  BackgroundWindow model;
  model.FullScreen(kScreen);
  model.StartFileStep();
  BackgroundView view(model, kScreen);
  view.Sync();
  const QImage marker = view.grab(QRect(16, 114, 16, 16)).toImage();  // imgMark: 240, 1710 twips
  int tip = -1;
  for (int x = 0; x < 16; ++x) {
    // Row 8 is the longest, so its last coloured column is the tip.
    if (IsMarkerColour(marker.pixelColor(x, 8)))
      tip = x;
  }
  EXPECT_EQ(tip, 11);
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(IsMarkerColour(marker.pixelColor(2, y)), y >= 1 && y <= 14);
    EXPECT_FALSE(IsMarkerColour(marker.pixelColor(0, y)));
    EXPECT_FALSE(IsMarkerColour(marker.pixelColor(1, y)));
    // y serves as the column here, so this checks the top row and the next line the bottom one.
    EXPECT_FALSE(IsMarkerColour(marker.pixelColor(y, 0)));
    EXPECT_FALSE(IsMarkerColour(marker.pixelColor(y, 15)));
  }
}

TEST_F(DrawingTest, BrowseButtonShowsAYellowFolder) {
  SelDirWindow model(shell_);
  SelDirView view(model, kScreen, nullptr);
  const auto* browse = view.findChild<QToolButton*>();
  ASSERT_NE(browse, nullptr);
  const QImage icon = browse->icon().pixmap(16, 16).toImage();
  int opaque = 0, yellow = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor c = icon.pixelColor(x, y);
      // Mostly transparent pixels count neither as opaque nor as yellow.
      if (c.alpha() < 128)
        continue;
      ++opaque;
      if (c.red() > 200 && c.green() > 200 && c.blue() < 120)
        ++yellow;
    }
  }
  EXPECT_GT(opaque, 64);
  EXPECT_GT(yellow * 2, opaque) << yellow << " of " << opaque << " pixels yellow";
}

}  // namespace
}  // namespace halv::ui::qt
