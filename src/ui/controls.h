#pragma once

// What the window models hold of a control: the properties a view needs to render it.
// Geometry is in twips, as the windows were designed; colours are BGR values (&H00FFFF is yellow)
// or system colours (&H800000xx), which the view resolves from the desktop's palette.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/rich_text.h"

namespace halv::ui {

using Bgr = uint32_t;

inline constexpr Bgr kBlack = 0x000000;
inline constexpr Bgr kYellow = 0x00FFFF;
inline constexpr Bgr kWhite = 0xFFFFFF;
inline constexpr Bgr kSysWindowBackground = 0x80000005;
inline constexpr Bgr kSysWindowText = 0x80000008;
inline constexpr Bgr kSysHighlight = 0x8000000D;
inline constexpr Bgr kSysHighlightText = 0x8000000E;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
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
  Bgr back_color = kWhite;
  bool transparent = false;
  bool visible = true;
  bool auto_size = false;  // the width follows the caption (set by whoever changes the caption)
  std::string tag;
};

// A filled box drawn into a picture box; later boxes paint over earlier ones.
struct FilledBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  Bgr color = kBlack;
  bool operator==(const FilledBox&) const = default;
};

// A picture box whose drawing persists: what was drawn stays until drawn over.
struct PictureBox {
  Rect rect;
  Bgr back_color = kSysWindowBackground;
  bool visible = true;
  std::string tag;
  Font font;
  bool in_front = false;  // brought in front of its siblings
  std::vector<FilledBox> drawing;

  // Fills a box, keeping the drawing bounded: boxes wholly covered by the new one are dropped.
  void FillBox(const FilledBox& box);
};

// The news panel: a rich document, or plain text once Text is set.
struct RichTextBox {
  Rect rect;
  RichText document;
  void SetText(const std::string& text) { document = RichText::Plain(text); }
  std::string Text() const { return document.PlainText(); }
};

}  // namespace halv::ui
