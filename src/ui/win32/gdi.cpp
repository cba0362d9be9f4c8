/*
 * Turns the models' colours, fonts, labels and bitmaps into GDI calls. PaintBuffered hands its
 * callback a memory DC to draw on and then copies the finished picture to the window. DrawLabel
 * takes its font from a Fonts cache, which owns the handles, and adds what it drew to the caller's
 * record.
 */
#include "ui/win32/gdi.h"

#include <cmath>

#include "platform/win32/wide.h"

namespace halv::ui::win32 {

COLORREF ToColorRef(Bgr color) {
  // The top byte tells the two kinds apart: 0x8000000F asks for system colour 15, while 0x000000FF
  // passes through as pure red.
  if ((color & 0xFF000000) == 0x80000000)
    return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

Fonts::~Fonts() {
  for (auto& [key, font] : fonts_)
    DeleteObject(font);
}

HFONT Fonts::Get(const Font& font) {
  const auto key = std::make_tuple(font.name, font.size_pt, font.bold);
  if (auto it = fonts_.find(key); it != fonts_.end())
    return it->second;
  HDC screen = GetDC(nullptr);
  // At 96 dpi a 12 point font gives 12 * 96 / 72 = 16, so the height asked for is -16.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A negative height asks for the character height, which is what a point size means.
  const int height = -static_cast<int>(std::lround(font.size_pt * dpi / 72.0));
  const std::wstring face = platform::win32::Widen(font.name);
  HFONT made = CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  fonts_[key] = made;
  return made;
}

void DrawLabel(HDC dc, Fonts& fonts, const std::string& name, const Label& label, const RECT& rect,
               std::vector<ShownText>& shown) {
  if (!label.visible)
    return;
  if (!label.transparent)
    Fill(dc, rect, ToColorRef(label.back_color));
  const std::wstring text = platform::win32::Widen(label.caption);
  const HGDIOBJ old_font = SelectObject(dc, fonts.Get(label.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(label.fore_color));
  constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  RECT box = rect;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, kFormat);
  // DT_CALCRECT draws nothing and overwrites its rectangle with the text's extent, hence the
  // second call on a fresh copy.
  RECT needed = rect;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, kFormat | DT_CALCRECT);
  // The cached font must not stay selected, since GDI cannot delete a font that a DC still holds.
  SelectObject(dc, old_font);
  shown.push_back({name, label.caption, rect, needed});
}

void DrawBitmap(HDC dc, const Bitmap& bitmap, int x, int y) {
  for (int row = 0; row < bitmap.height; ++row) {
    for (int column = 0; column < bitmap.width; ++column) {
      if (const std::optional<Bgr> pixel = bitmap.At(column, row))
        SetPixelV(dc, x + column, y + row, ToColorRef(*pixel));
    }
  }
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void PaintBuffered(HWND window, const std::function<void(HDC)>& paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  paint(memory);
  // BeginPaint clips dc to the update region, so only the invalid part changes on screen although
  // everything was drawn.
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window, &ps);
}

}  // namespace halv::ui::win32
