/*
 * Copies a Bitmap into a QImage of equal size, pixel by pixel.
 */
#include "ui/qt/bitmap_image.h"

#include "ui/qt/colors.h"

namespace halv::ui::qt {

QImage ToQImage(const Bitmap& bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, and the loop skips those without a colour.
  image.fill(Qt::transparent);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (const auto color = bitmap.At(x, y))
        image.setPixelColor(x, y, ToQColor(*color));
    }
  }
  return image;
}

}  // namespace halv::ui::qt
