// The progress window as Qt draws it off screen: a few pixels that a user would see.
#include "ui/qt/background_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "support/scripted_shell.h"
#include "ui/gradient.h"
#include "ui/progress_bar.h"
#include "ui/qt/colors.h"
#include "ui/qt/test_application.h"

namespace halv::ui::qt {
namespace {

bool Near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool AnyPixelNear(const QImage& image, const QRect& area, QColor color) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Near(image.pixelColor(x, y), color, 24))
        return true;
    }
  }
  return false;
}

TEST(BackgroundViewTest, DrawsGradientCurrentStepAndBarFill) {
  const TestApplication app;

  const Screen screen{1024, 768, 15, 15};
  testing::ScriptedShell shell;
  shell.screen = screen;
  BackgroundWindow model;
  model.FullScreen(screen);
  PaintGradient(model, shell);
  model.StartFileStep();
  DrawProgressBar(25, model.prgPart, nullptr, nullptr, "", 15, shell);

  BackgroundView view(model, screen);
  view.Sync();
  const QImage image = view.grab().toImage();
  ASSERT_EQ(image.width(), 1024);
  ASSERT_EQ(image.height(), 768);

  EXPECT_TRUE(Near(image.pixelColor(1, 700), QColor(0, 0, 0)))
      << image.pixelColor(1, 700).name().toStdString();
  EXPECT_TRUE(Near(image.pixelColor(1022, 10), QColor(0, 0, 240)))
      << image.pixelColor(1022, 10).name().toStdString();

  // The current step's letters and the marker are drawn in red 255, green 174, blue 136.
  EXPECT_TRUE(AnyPixelNear(image, QRect(40, 112, 350, 22), QColor(255, 174, 136)));
  EXPECT_TRUE(AnyPixelNear(image, QRect(16, 114, 16, 16), QColor(255, 174, 136)));
  // Step 2 still waits in yellow.
  EXPECT_TRUE(AnyPixelNear(image, QRect(40, 165, 350, 22), QColor(255, 255, 0)));

  // The bar (at 16, 440; 393 pixels wide) is filled to a quarter in the highlight colour.
  const QColor highlight = ToQColor(kSysHighlight);
  EXPECT_TRUE(Near(image.pixelColor(16 + 50, 450), highlight));
  EXPECT_TRUE(Near(image.pixelColor(16 + 200, 450), ToQColor(kSysWindowBackground)));
}

}  // namespace
}  // namespace halv::ui::qt
