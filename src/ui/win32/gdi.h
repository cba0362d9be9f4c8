#pragma once

// The GDI drawing the Win32 views share: colours, the fonts the windows name, the labels drawn
// with DrawTextW, the small pictures, and a record of every text drawn with the room it needed.

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/controls.h"
#include "ui/icons.h"

namespace halv::ui::win32 {

// A model colour as GDI takes it: a BGR value is a COLORREF already, and a system colour
// &H800000xx names the system colour index xx.
COLORREF ToColorRef(Bgr color);

// A text as a view drew it: its place and the extent DT_CALCRECT measured for it at that width,
// so that a check can tell a text that fits from one that is clipped.
struct ShownText {
  std::string name;  // the control's name
  std::string text;
  RECT rect{};
  RECT needed{};  // from rect's corner; wider or taller than rect means the text is clipped
  bool Fits() const { return needed.right <= rect.right && needed.bottom <= rect.bottom; }
};

// The fonts of the models, made once per name, size and weight at the screen's resolution, in the
// Central European character set the windows were designed with. Not copyable: it owns them.
class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  HFONT Get(const Font& font);

 private:
  std::map<std::tuple<std::string, double, bool>, HFONT> fonts_;
};

// Draws `label` into `rect` (which `clip` bounds) and records it in `shown`. Labels wrap at word
// boundaries as the designed labels do; a transparent one leaves the background as it is.
void DrawLabel(HDC dc, Fonts& fonts, const std::string& name, const Label& label, const RECT& rect,
               std::vector<ShownText>& shown);

// Draws `bitmap` with its top-left corner at `x`, `y`, leaving its transparent pixels alone.
void DrawBitmap(HDC dc, const Bitmap& bitmap, int x, int y);

void Fill(HDC dc, const RECT& rect, COLORREF color);

// Answers WM_PAINT for `window`: `paint` draws the whole client area off screen first, so that
// the labels never show over a bare background, and the result goes to the screen at once.
void PaintBuffered(HWND window, const std::function<void(HDC)>& paint);

}  // namespace halv::ui::win32
