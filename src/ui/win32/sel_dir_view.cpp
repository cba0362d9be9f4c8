/*
 * Shows a SelDirWindow model as a Win32 popup and feeds the user's input back to it. The
 * constructor creates the window with its children and calls Sync, which copies the model's texts,
 * positions and visibility to them; later changes to these need another Sync. Procedure finds the
 * view through the window's user data and passes messages to Handle, which runs the model's
 * handlers through the boundary. Paint draws the rest from the model's state and refills texts_
 * each time.
 */
#include "ui/win32/sel_dir_view.h"

#include <commctrl.h>

#include <utility>

#include "platform/win32/wide.h"
#include "ui/background_window.h"
#include "ui/icons.h"
#include "ui/pixels.h"
#include "ui/win32/background_view.h"

namespace halv::ui::win32 {
namespace {

constexpr const wchar_t* kClassName = L"HalvSelDir";
constexpr int kBrowseId = 100;
// Sync gives the same styles to AdjustWindowRectEx; if the two differed, the client area would
// miss its designed size. WS_CLIPCHILDREN keeps the window's own painting off the buttons.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

void RegisterClassOnce(WNDPROC procedure) {
  // The static is initialised on the first call alone, so later views reuse the class instead of
  // registering its name again.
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

// The button starts without size or text, which Sync supplies. For a child window the menu
// argument is its id, which comes back in the low word of WM_COMMAND's wparam.
HWND MakeButton(HWND parent, int id, DWORD style) {
  return CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                         nullptr);
}

}  // namespace

SelDirView::SelDirView(SelDirWindow& model, const Screen& screen, HWND owner, HandlerBoundary& boundary)
    : model_(model), screen_(screen), boundary_(boundary) {
  RegisterClassOnce(&Procedure);
  window_ = CreateWindowExW(kExStyle, kClassName, L"", kStyle, 0, 0, 0, 0, owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  // Messages sent during CreateWindowExW found no view and went to DefWindowProcW; from here on
  // they reach Handle.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The order of creation is the Tab order. IsDialogMessageW reports Esc as IDCANCEL, so that id
  // must stay with the cancel button.
  ok_ = MakeButton(window_, IDOK, BS_DEFPUSHBUTTON);
  cancel_ = MakeButton(window_, IDCANCEL, BS_PUSHBUTTON);
  browse_ = MakeButton(window_, kBrowseId, BS_OWNERDRAW);
  // The tooltip's window class has to be registered before the tooltip is created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  std::wstring tip_text = L"Vyhľadať databázu";
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // uId holds the button's handle rather than a number, and the tooltip subclasses the button to
  // see its mouse messages, so nothing has to relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(browse_);
  tool.lpszText = tip_text.data();
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Comes before the centring, which measures the window: until now its size was zero.
  Sync();

  // Centred over the owner, or over the screen without one.
  RECT outer{};
  GetWindowRect(window_, &outer);
  RECT over{0, 0, screen.width_px, screen.height_px};
  if (owner != nullptr)
    GetWindowRect(owner, &over);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // An owner from 100 to 900 and a width of 300 give (100 + 900 - 300) / 2 = 350, leaving 250
  // pixels on each side.
  SetWindowPos(window_, nullptr, (over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SelDirView::~SelDirView() {
  // Cleared first, so that messages sent during DestroyWindow no longer reach this view. The
  // buttons and the owned tooltip go with the window, before fonts_ deletes the fonts the buttons
  // use.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

RECT SelDirView::Pixels(const Rect& r, const Rect& frame) const {
  const int tx = screen_.twips_per_pixel_x;
  const int ty = screen_.twips_per_pixel_y;
  // Corners are added in twips before dividing, to round once: at 15 twips per pixel, 100 + 50
  // gives pixel 10, while dividing each first would give 6 + 3 = 9.
  const int left = (frame.left + r.left) / tx;
  const int top = (frame.top + r.top) / ty;
  return {left, top, left + r.width / tx, top + r.height / ty};
}

void SelDirView::Sync() {
  SetWindowTextW(window_, platform::win32::Widen(model_.caption).c_str());
  // The designed size is the inner one, as the Qt window has it: the frames fill it.
  RECT outer = {0, 0, model_.rect.width / screen_.twips_per_pixel_x,
                model_.rect.height / screen_.twips_per_pixel_y};
  // Grows the rectangle outwards from the client area, so left and top may turn negative and the
  // outer size is the difference of the edges.
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // SW_SHOWNA shows a button without activating it, so a Sync does not move the activation.
  const int show = model_.frame2_visible ? SW_SHOWNA : SW_HIDE;
  for (auto [button, label] : {std::pair{ok_, &model_.cmdOK}, std::pair{cancel_, &model_.cmdCancel}}) {
    const RECT r = Pixels(label->rect, model_.Frame2);
    MoveWindow(button, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    SetWindowTextW(button, platform::win32::Widen(label->caption).c_str());
    // The button only borrows the font; fonts_ owns it and keeps it for the view's lifetime.
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(label->font)), FALSE);
    ShowWindow(button, show);
  }
  const RECT b = Pixels(model_.cmdBrowse, model_.Frame2);
  MoveWindow(browse_, b.left, b.top, b.right - b.left, b.bottom - b.top, FALSE);
  ShowWindow(browse_, show);
  // The labels and frames are drawn by Paint and are not controls, so their changes show only
  // after a repaint.
  InvalidateRect(window_, nullptr, FALSE);
}

bool SelDirView::PreviewKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
    return false;
  // A key message is addressed to the window with the focus, which may be one of the buttons.
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd))
    return false;
  // Stays false when the handler throws, so the key then counts as not swallowed.
  bool swallowed = false;
  boundary_.Guard([&] { swallowed = model_.Form_KeyDown(KeyCode(message), ShiftState()); });
  return swallowed;
}

LRESULT CALLBACK SelDirView::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<SelDirView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  return view->Handle(message, wparam, lparam);
}

LRESULT SelDirView::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SHOWWINDOW:
    case WM_ACTIVATE:
      // The countdown starts when the window first shows or becomes active; coming back from a
      // message box or the folder browser does not restart it.
      if (!activated_ && (message == WM_SHOWWINDOW ? wparam != 0 : LOWORD(wparam) != WA_INACTIVE)) {
        // Set before the call, so that an activation arriving while Form_Activate runs does not
        // start it again.
        activated_ = true;
        boundary_.Guard([this] { model_.Form_Activate(); });
      }
      break;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          boundary_.Guard([this] { model_.cmdOK_Click(); });
          return 0;
        case IDCANCEL:
          // Esc reaches the model's cancel button, never closes the window directly.
          boundary_.Guard([this] {
            // A cancel that arrives after the model has been hidden is ignored.
            if (model_.visible)
              model_.cmdCancel_Click();
          });
          return 0;
        case kBrowseId:
          boundary_.Guard([this] { model_.cmdBrowse_Click(); });
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // The close box and Alt+F4; the model decides, and the window goes only with its show.
      boundary_.Guard([this] {
        if (model_.visible)
          model_.Form_QueryUnload(kUnloadFromControlMenu);
      });
      // Returning here keeps the message from DefWindowProcW, which would destroy the window.
      return 0;
    case WM_DRAWITEM:
      // The browse button is the only owner-drawn child, so the item needs no check of its id.
      PaintBrowseButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_ERASEBKGND:
      // Claims the background as erased: Paint fills the whole client area itself, and erasing
      // first would flicker.
      return 1;
    case WM_PAINT:
      PaintBuffered(window_, [this](HDC dc) { Paint(dc); });
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void SelDirView::Paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  Fill(dc, client, GetSysColor(COLOR_BTNFACE));
  texts_.clear();
  if (model_.frame2_visible) {
    Fill(dc, Pixels(model_.Shape1, model_.Frame2), GetSysColor(COLOR_INFOBK));
    // A copy, so that the tip's text colour can change for drawing while the model keeps its own.
    // The high bit marks a system colour index for ToColorRef.
    Label tip = model_.Label1;
    tip.fore_color = 0x80000000 | COLOR_INFOTEXT;
    DrawLabel(dc, fonts_, "Label1", tip, Pixels(tip.rect, model_.Frame2), texts_);
    DrawLabel(dc, fonts_, "Label2", model_.Label2, Pixels(model_.Label2.rect, model_.Frame2), texts_);
    DrawLabel(dc, fonts_, "lblDir", model_.lblDir, Pixels(model_.lblDir.rect, model_.Frame2), texts_);
  }
  if (model_.frame1_visible) {
    const RECT frame = Pixels({0, 0, model_.Frame1.width, model_.Frame1.height}, model_.Frame1);
    // At 15 twips per pixel the line lies 8 pixels below the frame's top.
    const int line = frame.top + 120 / screen_.twips_per_pixel_y;
    // Two pixels in the inactive caption's colour over one in the window's.
    Fill(dc, {frame.left, line, frame.right, line + 2}, GetSysColor(COLOR_INACTIVECAPTION));
    Fill(dc, {frame.left, line + 2, frame.right, line + 3}, GetSysColor(COLOR_WINDOW));
    DrawLabel(dc, fonts_, "Label3", model_.Label3, Pixels(model_.Label3.rect, model_.Frame1), texts_);
    DrawLabel(dc, fonts_, "lblRemain", model_.lblRemain, Pixels(model_.lblRemain.rect, model_.Frame1),
              texts_);
    const RECT strip = Pixels(model_.Picture1.rect, model_.Frame1);
    Fill(dc, strip, ToColorRef(model_.Picture1.back_color));
    // The boxes count pixels from the strip's left edge and are cut at its right one: in a strip
    // from 20 to 120, a box ending at 130 would reach 150 and stops at 120.
    for (const FilledBox& box : DrawingInPixels(model_.Picture1, screen_)) {
      Fill(dc,
           {strip.left + box.left, strip.top, std::min(strip.left + box.right, strip.right), strip.bottom},
           ToColorRef(box.color));
    }
  }
}

void SelDirView::PaintBrowseButton(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  UINT state = DFCS_BUTTONPUSH;
  if ((item.itemState & ODS_SELECTED) != 0)
    state |= DFCS_PUSHED;
  DrawFrameControl(item.hDC, &r, DFC_BUTTON, state);
  const Bitmap& icon = FolderIcon();
  // The icon moves one pixel right and down with the pressed face.
  const int shift = (item.itemState & ODS_SELECTED) != 0 ? 1 : 0;
  DrawBitmap(item.hDC, icon, (r.left + r.right - icon.width) / 2 + shift,
             (r.top + r.bottom - icon.height) / 2 + shift);
  if ((item.itemState & ODS_FOCUS) != 0) {
    // Negative amounts shrink the rectangle, which puts the focus mark 3 pixels inside the
    // button's edge.
    InflateRect(&r, -3, -3);
    DrawFocusRect(item.hDC, &r);
  }
}

}  // namespace halv::ui::win32
