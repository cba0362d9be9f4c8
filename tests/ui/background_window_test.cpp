#include "ui/background_window.h"

#include <gtest/gtest.h>

namespace halv::ui {
namespace {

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

}  // namespace
}  // namespace halv::ui
