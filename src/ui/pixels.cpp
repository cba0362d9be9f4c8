/*
 * Scales a picture box's drawing to pixels, keeping the order of the boxes, since later ones paint
 * over earlier ones.
 */
#include "ui/pixels.h"

#include <cmath>

namespace halv::ui {
namespace {

// At 15 twips per pixel, 22 gives 1 and 23 gives 2.
int Edge(int twips, int twips_per_pixel) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twips_per_pixel));
}

}  // namespace

std::vector<FilledBox> DrawingInPixels(const PictureBox& box, const Screen& screen) {
  std::vector<FilledBox> out;
  out.reserve(box.drawing.size());
  for (const FilledBox& b : box.drawing) {
    out.push_back({Edge(b.left, screen.twips_per_pixel_x), Edge(b.top, screen.twips_per_pixel_y),
                   Edge(b.right, screen.twips_per_pixel_x), Edge(b.bottom, screen.twips_per_pixel_y),
                   b.color});
  }
  return out;
}

}  // namespace halv::ui
