#include "ui/win32/win32_shell.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "ui/handler_boundary.h"
#include "ui/sel_dir_window.h"
#include "ui/win32/background_view.h"
#include "ui/win32/gdi.h"
#include "ui/win32/sel_dir_view.h"
#include "ui/win32/system_dialogs.h"
#include "util/end_program.h"

namespace halv::ui::win32 {
namespace {

constexpr const wchar_t* kTimerClass = L"HalvTimers";

Screen MeasureScreen() {
  Screen s;
  s.width_px = GetSystemMetrics(SM_CXSCREEN);
  s.height_px = GetSystemMetrics(SM_CYSCREEN);
  HDC dc = GetDC(nullptr);
  s.twips_per_pixel_x = std::max(1, static_cast<int>(std::lround(1440.0 / GetDeviceCaps(dc, LOGPIXELSX))));
  s.twips_per_pixel_y = std::max(1, static_cast<int>(std::lround(1440.0 / GetDeviceCaps(dc, LOGPIXELSY))));
  ReleaseDC(nullptr, dc);
  return s;
}

// The shell's handler boundary: a kept error also closes the system dialogs that show, so that the
// code that showed them throws it once they have returned, as the loops of the shell do.
class DialogBoundary final : public HandlerBoundary {
 public:
  OpenDialogs open;

 private:
  void OnKept() override {
    for (const std::function<void()>& close : open)
      close();
  }
};

class Win32Shell final : public Shell {
 public:
  explicit Win32Shell(platform::Env& env) : env_(env), screen_(MeasureScreen()) {
    // The folder browser is a COM object of the single-threaded kind.
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &TimerProcedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = kTimerClass;
    RegisterClassExW(&c);
    // The timers belong to a window of their own that never shows, so that their ticks reach the
    // shell through whichever message loop runs.
    timers_window_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(timers_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  ~Win32Shell() override {
    for (const auto& [id, callback] : timers_)
      ::KillTimer(timers_window_, static_cast<UINT_PTR>(id));
    SetWindowLongPtrW(timers_window_, GWLP_USERDATA, 0);
    DestroyWindow(timers_window_);
    views_.clear();
    if (com_)
      CoUninitialize();
  }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override {
    SyncViews();
    boundary_.ThrowKept();
    const Answer answer = ShowMessageBox(ActiveWindow(), text, title, buttons, icon, boundary_.open);
    boundary_.ThrowKept();
    return answer;
  }

  std::string BrowseForFolder(const std::string& title) override {
    SyncViews();
    boundary_.ThrowKept();
    const std::wstring folder = win32::BrowseForFolder(ActiveWindow(), title, boundary_.open);
    boundary_.ThrowKept();
    return folder.empty() ? "" : env_.WindowsPath(std::filesystem::path(folder));
  }

  void DoEvents() override {
    SyncViews();
    boundary_.ThrowKept();
    MSG message;
    while (!boundary_.HasKept() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      Dispatch(message);
    boundary_.ThrowKept();
  }

  [[noreturn]] void RunUntilEnd() override {
    SyncViews();
    for (;;) {
      boundary_.ThrowKept();
      MSG message;
      if (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    }
  }

  void RequestEnd(int exit_code) override {
    boundary_.Keep(std::make_exception_ptr(util::ProgramEnd{exit_code}));
  }

  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    const int id = ++last_timer_id_;
    timers_[id] = std::make_shared<const std::function<void()>>(std::move(callback));
    ::SetTimer(timers_window_, static_cast<UINT_PTR>(id), static_cast<UINT>(interval.count()), nullptr);
    return id;
  }

  void KillTimer(int id) override {
    // A tick already waiting in the queue finds its timer gone and is dropped.
    if (timers_.erase(id) > 0)
      ::KillTimer(timers_window_, static_cast<UINT_PTR>(id));
  }

  void Sleep(std::chrono::milliseconds duration) override { ::Sleep(static_cast<DWORD>(duration.count())); }

  void Beep() override { MessageBeep(MB_OK); }

  Screen GetScreen() override {
    screen_ = MeasureScreen();
    return screen_;
  }

  double TextWidthTwips(const Font& font, const std::string& text) override {
    const std::wstring wide = platform::win32::Widen(text);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, fonts_.Get(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return static_cast<double>(size.cx) * screen_.twips_per_pixel_x;
  }

  bool CanPaintGradient() override {
    // GradientFill, as the window loads it: by name from its library at run time.
    HMODULE library = LoadLibraryW(L"msimg32.dll");
    if (library == nullptr)
      return false;
    const bool found = GetProcAddress(library, "GradientFill") != nullptr;
    FreeLibrary(library);
    return found;
  }

  void Show(BackgroundWindow& window) override {
    auto view = std::make_unique<BackgroundView>(window, screen_, boundary_);
    const HWND shown = view->Window();
    views_[&window] = std::move(view);
    ShowWindow(shown, SW_SHOW);
    SetForegroundWindow(shown);
    UpdateWindow(shown);
    // Lets the window show and take its activation now; what a handler kept waits for the
    // program's next pass.
    MSG message;
    while (!boundary_.HasKept() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      Dispatch(message);
  }

  void Unload(BackgroundWindow& window) override { views_.erase(&window); }

  void ShowModal(SelDirWindow& window) override {
    SyncViews();
    boundary_.ThrowKept();
    const HWND owner = ActiveWindow();
    SelDirView view(window, screen_, owner, boundary_);
    bool hidden = false;
    window.visible = true;
    window.on_hidden = [&hidden] { hidden = true; };
    modal_ = &view;
    // The owner takes no input while the modal window shows, and gets the activation back after.
    if (owner != nullptr)
      EnableWindow(owner, FALSE);
    ShowWindow(view.Window(), SW_SHOW);
    SetForegroundWindow(view.Window());
    SetFocus(GetDlgItem(view.Window(), IDOK));
    MSG message;
    while (!hidden && !boundary_.HasKept() && GetMessageW(&message, nullptr, 0, 0) > 0)
      Dispatch(message);
    if (owner != nullptr) {
      EnableWindow(owner, TRUE);
      SetForegroundWindow(owner);
    }
    modal_ = nullptr;
    window.on_hidden = nullptr;
    boundary_.ThrowKept();
  }

 private:
  static LRESULT CALLBACK TimerProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* shell = reinterpret_cast<Win32Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_TIMER && shell != nullptr) {
      shell->Tick(static_cast<int>(wparam));
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void Tick(int id) {
    const auto it = timers_.find(id);
    // A tick that comes while its own handler still runs (the handler lets events run) is one
    // the system would have merged with the next: it is dropped.
    if (it == timers_.end() || ticking_ == id)
      return;
    // Shared, so that a handler that kills its own timer keeps running.
    const std::shared_ptr<const std::function<void()>> callback = it->second;
    const int outer = std::exchange(ticking_, id);
    boundary_.Guard(*callback);
    ticking_ = outer;
  }

  // One message, as every loop of the shell hands it on: the modal window's keys to its model
  // first and then to the dialog keys (Enter, Esc, Tab), the progress window's keys to its model
  // first, everything else to its window.
  void Dispatch(MSG& message) {
    if (modal_ != nullptr) {
      if (modal_->PreviewKey(message) || IsDialogMessageW(modal_->Window(), &message))
        return;
    }
    for (auto& [model, view] : views_) {
      if (view->PreviewKey(message))
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  void SyncViews() {
    for (auto& [model, view] : views_)
      view->Sync();
    if (modal_ != nullptr)
      modal_->Sync();
  }

  // The window that boxes and browsers belong to: the modal window when one shows.
  HWND ActiveWindow() const {
    if (modal_ != nullptr)
      return modal_->Window();
    return views_.empty() ? nullptr : views_.begin()->second->Window();
  }

  platform::Env& env_;
  DialogBoundary boundary_;
  Fonts fonts_;
  Screen screen_;
  bool com_ = false;
  HWND timers_window_ = nullptr;
  std::map<const BackgroundWindow*, std::unique_ptr<BackgroundView>> views_;
  std::map<int, std::shared_ptr<const std::function<void()>>> timers_;
  int last_timer_id_ = 0;
  int ticking_ = 0;
  SelDirView* modal_ = nullptr;
};

}  // namespace

bool CanShowWindows() {
  // Creating a top-level window is what fails without a display driver; message-only windows
  // work even there, so they prove nothing.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr)
    return false;
  DestroyWindow(probe);
  return true;
}

std::unique_ptr<Shell> CreateWin32Shell(platform::Env& env) {
  return std::make_unique<Win32Shell>(env);
}

}  // namespace halv::ui::win32
