/*
 * Checks the model of the progress window without drawing it: its size and place, the keys that
 * end the program, the gradient and the marking of the current step. Positions are in twips, so
 * the expected values are pixels times the screen's twips per pixel, 15 at 96 dpi and 12 at 120.
 * ScriptedShell stands in for the system, so a test can decide whether gradients can be painted.
 */
#include "ui/background_window.h"

#include <gtest/gtest.h>

#include "support/scripted_shell.h"
#include "ui/gradient.h"

namespace halv::ui {
namespace {

// The integer division cuts halves off: (15360 - 7815) / 2 gives 3772. At 120 dpi the height is
// rounded like the width: 495 / 12 is 41.25, so 41 + 40 pixels of 12 twips give 972.
TEST(BackgroundWindowTest, LoadsAsACentredStripThatJustHoldsTheTitle) {
  struct Case {
    Screen screen;
    Rect expected;
  } cases[] = {
      // 7335 + 2 × 240 twips wide and 495 + 2 × 240 high at 96 dpi, centred.
      {{1024, 768, 15, 15}, {(1024 * 15 - 7815) / 2, (768 * 15 - 975) / 2, 7815, 975}},
      // At 120 dpi the label's pixels are rounded first: 611 + 2 × 20 pixels of 12 twips.
      {{1920, 1080, 12, 12}, {(1920 * 12 - 7812) / 2, (1080 * 12 - 972) / 2, 7812, 972}},
  };
  for (const Case& c : cases) {
    BackgroundWindow w;
    w.Load(c.screen);
    EXPECT_EQ(w.rect.left, c.expected.left);
    EXPECT_EQ(w.rect.top, c.expected.top);
    EXPECT_EQ(w.rect.width, c.expected.width);
    EXPECT_EQ(w.rect.height, c.expected.height);
    EXPECT_FALSE(w.IsFree());
  }
  BackgroundWindow w;
  EXPECT_EQ(w.caption, "Upgrade Halvora");
  EXPECT_EQ(w.lblTop.caption, "Upgrade Halvora");
  EXPECT_EQ(w.lblTop.fore_color, kYellow);
  EXPECT_EQ(w.lblTop.font.size_pt, 20.25);
  EXPECT_EQ(w.back_color, kBlack);
}

// Escape counts with Shift held as well, whereas F4 needs Alt alone among the modifiers. The same
// key is sent twice: before Activate it must be refused without reaching the callback, after it
// the callback must run exactly once.
TEST(BackgroundWindowTest, EscAndExactlyAltF4EndTheProgramOnceFree) {
  struct Case {
    int key, shift;
    bool ends;
  } cases[] = {
      {kKeyEscape, 0, true},
      {kKeyEscape, kShiftMask, true},
      {kKeyF4, kAltMask, true},
      {kKeyF4, 0, false},
      {kKeyF4, kAltMask | kCtrlMask, false},
      {kKeyF4, kAltMask | kShiftMask, false},
      {'A', kAltMask, false},
      {13, 0, false},
  };
  for (const Case& c : cases) {
    BackgroundWindow w;
    int ends = 0;
    w.on_end_requested = [&] { ++ends; };
    w.Load(Screen{});
    EXPECT_FALSE(w.KeyDown(c.key, c.shift));  // not free before the first activation
    EXPECT_EQ(ends, 0);
    w.Activate();
    EXPECT_TRUE(w.IsFree());
    EXPECT_EQ(w.KeyDown(c.key, c.shift), c.ends) << c.key << " " << c.shift;
    EXPECT_EQ(ends, c.ends ? 1 : 0);
  }
}

// 0xF000 is 61440, above 32767, so it becomes 61440 - 65536 = -4096.
TEST(GradientTest, ChannelsWrapAsSigned16BitValues) {
  struct Case {
    int32_t value;
    int16_t expected;
  } cases[] = {{0, 0}, {32767, 32767}, {32768, -32768}, {0xF000, -4096}, {65535, -1}, {65536, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ToUShort(c.value), c.expected) << c.value;
}

TEST(GradientTest, PaintsBlackToBlueOverTheWholeWindowOrNothing) {
  for (bool available : {true, false}) {
    testing::ScriptedShell shell;
    shell.can_paint_gradient = available;
    BackgroundWindow w;
    w.FullScreen(shell.screen);
    PaintGradient(w, shell);
    EXPECT_EQ(w.gradient.painted, available);
    if (!available)
      continue;
    EXPECT_EQ(w.gradient.to.x, 1024);
    EXPECT_EQ(w.gradient.to.y, 768);
    // The channel is held as -4096; the cast brings back 61440, whose high byte is 240.
    EXPECT_EQ(static_cast<uint16_t>(w.gradient.to.blue) >> 8, 240);
    EXPECT_EQ(w.gradient.from.blue, 0);
  }
  testing::ScriptedShell shell;
  EXPECT_FALSE(FunctionExists("GradientFill", "gdi32.dll", shell));
  EXPECT_TRUE(FunctionExists("GradientFill", "MSIMG32.DLL", shell));
}

TEST(BackgroundWindowTest, FullScreenLayoutReachesTwentyPixelsFromTheEdges) {
  BackgroundWindow w;
  w.FullScreen(Screen{1280, 1024, 15, 15});
  EXPECT_EQ(w.rect, (Rect{0, 0, 1280 * 15, 1024 * 15}));
  EXPECT_EQ(w.Shape1.height, (1024 - 20 - 80) * 15);
  EXPECT_EQ(w.picInfo.rect.width, (1280 - 456 - 20) * 15);
  EXPECT_EQ(w.picInfo.rect.height, (1024 - 112 - 20) * 15);
  // rtbInfo is 16 pixels smaller than picInfo in both directions.
  EXPECT_EQ(w.rtbInfo.rect.width, (1280 - 456 - 20 - 16) * 15);
  EXPECT_EQ(w.rtbInfo.rect.height, (1024 - 112 - 20 - 16) * 15);
}

TEST(BackgroundWindowTest, StepDisplayMovesTheMarker) {
  BackgroundWindow w;
  w.StartFileStep();
  EXPECT_TRUE(w.imgMark.visible);
  EXPECT_EQ(w.lblStep[0].fore_color, kStepCurrent);
  w.PassToDatabaseSteps();
  // The marker moves down by 2475 - 1680 = 795 twips to 2505.
  EXPECT_EQ(w.imgMark.rect.top, 1710 + 2475 - 1680);
  EXPECT_EQ(w.lblStep[0].fore_color, kStepDone);
  for (int k = 1; k <= 3; ++k) {
    w.StartDatabaseStep(k);
    EXPECT_EQ(w.lblStep[k].fore_color, kStepCurrent);
    // From here the marker is centred on the label: 330 high against 240 leaves 45 above it.
    EXPECT_EQ(w.imgMark.rect.top, w.lblStep[k].rect.top + (330 - 240) / 2);
    if (k < 3) {
      EXPECT_EQ(w.lblStep[k + 1].fore_color, kStepWaiting);
    }
  }
  w.FinishSteps();
  EXPECT_EQ(w.lblStep[3].fore_color, kStepDone);
  EXPECT_FALSE(w.imgMark.visible);
}

}  // namespace
}  // namespace halv::ui
