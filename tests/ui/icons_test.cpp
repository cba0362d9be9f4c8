/*
 * Checks the pixels of two built-in pictures, where an empty pixel is transparent and a colour
 * holds red in its lowest byte.
 */
#include "ui/icons.h"

#include <gtest/gtest.h>

namespace halv::ui {
namespace {

TEST(IconsTest, MarkerIsARightPointingTriangleWithItsTipInColumnEleven) {
  const Bitmap& marker = StepMarker();
  ASSERT_EQ(marker.width, 16);
  ASSERT_EQ(marker.height, 16);
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    int right = -1;
    for (int x = 0; x < 16; ++x) {
      if (const auto c = marker.At(x, y)) {
        // Blue 0x88, green 0xAE, red 0xFF.
        EXPECT_EQ(*c, 0x88AEFFu);
        EXPECT_EQ(x, right < 0 ? 2 : right + 1) << "the row starts at column 2 and has no gap";
        right = x;
      }
    }
    // right stays -1 in a row without pixels, as rows 0 and 15 must be.
    if (y == 0 || y == 15) {
      EXPECT_EQ(right, -1);
    } else {
      EXPECT_GE(right, 2);
      // The width grows to the tip on row 8 and shrinks after it.
      EXPECT_EQ(right == 11, y == 8);
    }
  }
}

TEST(IconsTest, FolderIsMostlyYellow) {
  const Bitmap& folder = FolderIcon();
  int opaque = 0, yellow = 0;
  for (const auto& pixel : folder.pixels) {
    if (!pixel)
      continue;
    ++opaque;
    const Bgr red = *pixel & 0xFF, green = (*pixel >> 8) & 0xFF, blue = (*pixel >> 16) & 0xFF;
    if (red > 200 && green > 200 && blue < 120)
      ++yellow;
  }
  EXPECT_GT(opaque, 100);
  // Doubling avoids a rounded half: of 101 opaque pixels 51 must be yellow, since 50 * 2 is below
  // 101.
  EXPECT_GT(yellow * 2, opaque);
}

}  // namespace
}  // namespace halv::ui
