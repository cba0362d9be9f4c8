#pragma once

// The two small pictures of the windows, drawn pixel by pixel as they were designed, so that every
// toolkit shows the same marker and the same folder icon instead of its own theme's.

#include <cstddef>
#include <optional>
#include <vector>

#include "ui/controls.h"

namespace halv::ui {

// A picture of width × height pixels, row by row; a pixel without a colour is transparent.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::optional<Bgr>> pixels;

  std::optional<Bgr> At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The step marker: a solid triangle pointing right in red 255, green 174, blue 136; its base runs
// down column 2 from row 1 to row 14 and its tip reaches column 11 on row 8.
const Bitmap& StepMarker();

// The browse button's yellow folder, which the folder window's text asks the user to click.
const Bitmap& FolderIcon();

}  // namespace halv::ui
