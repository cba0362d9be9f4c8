#include "ui/win32/background_view.h"

#include <richedit.h>

#include <cmath>
#include <string>

#include "platform/win32/wide.h"
#include "ui/pixels.h"
#include "ui/win32/rtf_writer.h"

namespace halv::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"HalvBackground";

void RegisterClassOnce(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.lpszClassName = kClassName;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

// The RichEdit control reads its RTF through a callback, a piece at a time.
struct RtfSource {
  std::string text;
  std::size_t offset = 0;
};

DWORD CALLBACK ReadRtfPiece(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  auto* source = reinterpret_cast<RtfSource*>(cookie);
  const std::size_t n = std::min(source->text.size() - source->offset, static_cast<std::size_t>(size));
  source->text.copy(reinterpret_cast<char*>(buffer), n, source->offset);
  source->offset += n;
  *read = static_cast<LONG>(n);
  return 0;
}

// The character format that RTF without formats of its own starts from. The control's own default
// is the system font, which is bold under Wine, and every run that does not turn bold off would
// take it.
void SetDefaultFormat(HWND edit, const Font& font) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask =
      CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_WEIGHT | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  format.dwEffects = font.bold ? CFE_BOLD : 0;
  format.wWeight = static_cast<WORD>(font.bold ? FW_BOLD : FW_NORMAL);
  format.yHeight = static_cast<LONG>(std::lround(font.size_pt * 20));  // in twips
  format.bCharSet = EASTEUROPE_CHARSET;
  platform::win32::Widen(font.name).copy(format.szFaceName, LF_FACESIZE - 1);
  SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void GradientRect(HDC dc, const Gradient& gradient) {
  auto vertex = [](const GradientVertex& v) {
    TRIVERTEX t{};
    t.x = v.x;
    t.y = v.y;
    t.Red = static_cast<COLOR16>(static_cast<uint16_t>(v.red));
    t.Green = static_cast<COLOR16>(static_cast<uint16_t>(v.green));
    t.Blue = static_cast<COLOR16>(static_cast<uint16_t>(v.blue));
    t.Alpha = static_cast<COLOR16>(static_cast<uint16_t>(v.alpha));
    return t;
  };
  TRIVERTEX vertices[2] = {vertex(gradient.from), vertex(gradient.to)};
  GRADIENT_RECT rect = {0, 1};
  GradientFill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_H);
}

}  // namespace

int KeyCode(const MSG& message) {
  // The virtual-key codes of Esc, Enter, F1 .. F24, letters and digits are the language's codes.
  return static_cast<int>(message.wParam);
}

int ShiftState() {
  auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return (down(VK_SHIFT) ? kShiftMask : 0) | (down(VK_CONTROL) ? kCtrlMask : 0) |
         (down(VK_MENU) ? kAltMask : 0);
}

BackgroundView::BackgroundView(BackgroundWindow& model, const Screen& screen, HandlerBoundary& boundary)
    : model_(model), screen_(screen), boundary_(boundary) {
  RegisterClassOnce(&Procedure);
  LoadLibraryW(L"Msftedit.dll");  // registers MSFTEDIT_CLASS; stays loaded with the program
  const RECT r = Pixels(model_.rect);
  window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, platform::win32::Widen(model_.caption).c_str(),
                            WS_POPUP | WS_CLIPCHILDREN, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  news_ = CreateWindowExW(0, MSFTEDIT_CLASS, L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                          0, 0, 0, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetDefaultFormat(news_, model_.font);
  Sync();
}

BackgroundView::~BackgroundView() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

RECT BackgroundView::Pixels(const Rect& r) const {
  const int tx = screen_.twips_per_pixel_x;
  const int ty = screen_.twips_per_pixel_y;
  return {r.left / tx, r.top / ty, r.left / tx + r.width / tx, r.top / ty + r.height / ty};
}

void BackgroundView::Sync() {
  SetWindowTextW(window_, platform::win32::Widen(model_.caption).c_str());
  const RECT r = Pixels(model_.rect);
  RECT now{};
  GetWindowRect(window_, &now);
  if (!EqualRect(&r, &now))
    SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT panel = Pixels(model_.picInfo.rect);
  const RECT box = Pixels(model_.rtbInfo.rect);
  MoveWindow(news_, panel.left + box.left, panel.top + box.top, box.right - box.left, box.bottom - box.top,
             TRUE);
  if (!document_shown_ || !(model_.rtbInfo.document == shown_document_)) {
    shown_document_ = model_.rtbInfo.document;
    document_shown_ = true;
    RtfSource source{WriteRtf(shown_document_, model_.font)};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadRtfPiece};
    SendMessageW(news_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  }
  InvalidateRect(window_, nullptr, FALSE);
}

bool BackgroundView::PreviewKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
    return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd))
    return false;
  bool consumed = false;
  boundary_.Guard([&] { consumed = model_.KeyDown(KeyCode(message), ShiftState()); });
  return consumed;
}

LRESULT CALLBACK BackgroundView::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<BackgroundView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  return view->Handle(message, wparam, lparam);
}

LRESULT BackgroundView::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE)
        boundary_.Guard([this] { model_.Activate(); });
      break;
    case WM_CLOSE:
      // Alt+F4 through the system arrives as a close request: the same rule as the keys.
      boundary_.Guard([this] { model_.KeyDown(kKeyF4, kAltMask); });
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the painting covers everything, and painting twice would flicker
    case WM_PAINT:
      PaintBuffered(window_, [this](HDC dc) { Paint(dc); });
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void BackgroundView::Paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  Fill(dc, client, ToColorRef(model_.back_color));
  if (model_.gradient.painted)
    GradientRect(dc, model_.gradient);
  texts_.clear();
  DrawLabel(dc, fonts_, "lblTop", model_.lblTop, Pixels(model_.lblTop.rect), texts_);
  for (std::size_t i = 0; i < model_.lblStep.size(); ++i) {
    DrawLabel(dc, fonts_, "lblStep(" + std::to_string(i) + ")", model_.lblStep[i],
              Pixels(model_.lblStep[i].rect), texts_);
  }
  DrawLabel(dc, fonts_, "fraStep", model_.fraStep, Pixels(model_.fraStep.rect), texts_);
  DrawLabel(dc, fonts_, "Label1", model_.Label1, Pixels(model_.Label1.rect), texts_);
  if (model_.imgMark.visible) {
    const RECT mark = Pixels(model_.imgMark.rect);
    DrawBitmap(dc, StepMarker(), mark.left, mark.top);
  }
  if (model_.prgPart.visible)
    PaintBar(dc);
  // The separator: a 2-pixel border in the window colour round horizontal lines in &HC0E0FF.
  RECT shape = Pixels(model_.Shape1);
  Fill(dc, shape, ToColorRef(kSysWindowBackground));
  InflateRect(&shape, -2, -2);
  Fill(dc, shape, ToColorRef(0xC0E0FF));
  Fill(dc, Pixels(model_.picInfo.rect), ToColorRef(kSysWindowBackground));
}

void BackgroundView::PaintBar(HDC dc) {
  const RECT bar = Pixels(model_.prgPart.rect);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
  Fill(dc, bar, ToColorRef(model_.prgPart.back_color));
  for (const FilledBox& b : DrawingInPixels(model_.prgPart, screen_))
    Fill(dc, {bar.left + b.left, bar.top + b.top, bar.left + b.right, bar.top + b.bottom},
         ToColorRef(b.color));
  for (auto [name, label] :
       {std::pair{"lblStep1", &model_.lblStep1}, std::pair{"lblStep2", &model_.lblStep2}}) {
    RECT r = Pixels(label->rect);
    OffsetRect(&r, bar.left, bar.top);
    DrawLabel(dc, fonts_, name, *label, r, texts_);
  }
  RestoreDC(dc, saved);
}

}  // namespace halv::ui::win32
