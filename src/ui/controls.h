#pragma once

// What the window models hold of a control: the properties a view needs to render it.
// Geometry is in twips, as the windows were designed; colours are BGR values (&H00FFFF is yellow).

#include <cstdint>
#include <string>

namespace halv::ui {

using Bgr = uint32_t;

inline constexpr Bgr kBlack = 0x000000;
inline constexpr Bgr kYellow = 0x00FFFF;
inline constexpr Bgr kWhite = 0xFFFFFF;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct Font {
  std::string name = "Tahoma";
  double size_pt = 8.25;
  bool bold = false;
};

struct Label {
  std::string caption;
  Rect rect;
  Font font;
  Bgr fore_color = kBlack;
  bool visible = true;
};

}  // namespace halv::ui
