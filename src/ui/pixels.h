#pragma once

// From the twips the windows are designed in to the pixels a view paints.

#include <vector>

#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::ui {

// The boxes of a picture box's drawing (in twips from its corner) in pixels. Each edge is rounded
// on its own, so that boxes that meet in twips meet in pixels without a seam, and a box that
// reaches the picture box's right edge reaches its last pixel.
std::vector<FilledBox> DrawingInPixels(const PictureBox& box, const Screen& screen);

}  // namespace halv::ui
