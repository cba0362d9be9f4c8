/*
 * Draws the step marker and the folder icon from text art. FromArt looks each character up in a
 * small palette and appends the pixels row by row from the top. Both accessors build their bitmap
 * on the first call and return a reference to that same object from then on.
 */
#include "ui/icons.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "ui/background_window.h"

namespace halv::ui {
namespace {

constexpr Bgr kMarkerColor = kStepCurrent;  // the current step's colour
constexpr Bgr kFolderOutline = 0x008080;    // dark yellow
// Red is in the low byte: red 255, green 255, blue 192.
constexpr Bgr kFolderLight = 0xC0FFFF;      // pale yellow, the lit upper edge
constexpr Bgr kFolderYellow = kYellow;

// Rows of 16 characters; '.' is transparent, every other character names a colour.
using Art = std::array<std::string_view, 16>;

Bitmap FromArt(const Art& art, std::initializer_list<std::pair<char, Bgr>> palette) {
  // The width is fixed at 16, so each row needs exactly 16 characters; a shorter one would shift
  // all pixels after it. Row 1, column 2 is pixel 18.
  Bitmap bitmap{16, static_cast<int>(art.size()), {}};
  for (std::string_view row : art) {
    for (char c : row) {
      // Stays empty, meaning transparent, for '.' and for a character the palette does not list.
      std::optional<Bgr> pixel;
      for (const auto& [key, color] : palette) {
        if (key == c)
          pixel = color;
      }
      bitmap.pixels.push_back(pixel);
    }
  }
  return bitmap;
}

}  // namespace

const Bitmap& StepMarker() {
  // The tip is in row 8, counted from 0, and reaches column 11.
  static const Bitmap marker = FromArt(
      {
          "................",  //
          "..r.............",  //
          "..rr............",  //
          "..rrrr..........",  //
          "..rrrrr.........",  //
          "..rrrrrr........",  //
          "..rrrrrrr.......",  //
          "..rrrrrrrrr.....",  //
          "..rrrrrrrrrr....",  //
          "..rrrrrrrrr.....",  //
          "..rrrrrrr.......",  //
          "..rrrrrr........",  //
          "..rrrr..........",  //
          "..rrr...........",  //
          "..r.............",  //
          "................",  //
      },
      {{'r', kMarkerColor}});
  return marker;
}

const Bitmap& FolderIcon() {
  // The pale yellow runs along the upper and left edges of the folder's front, inside the outline.
  static const Bitmap folder = FromArt(
      {
          "................",  //
          "................",  //
          ".ooooo..........",  //
          "oyyyyyo.........",  //
          "oyyyyyyoooooooo.",  //
          "olllllllllllllo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "olyyyyyyyyyyyyo.",  //
          "ooooooooooooooo.",  //
          "................",  //
          "................",  //
      },
      {{'o', kFolderOutline}, {'l', kFolderLight}, {'y', kFolderYellow}});
  return folder;
}

}  // namespace halv::ui
