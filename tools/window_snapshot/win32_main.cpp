// window_snapshot OUT.bmp: the progress window as a user sees it during the data update, shown
// through the real Win32 shell and saved as the screen shows it, as a 24-bit BMP (under Wine,
// from the X display it runs on).

#include <cstdio>

#include "platform/env.h"
#include "platform/win32/windows_api.h"
#include "ui/background_window.h"
#include "ui/win32/win32_shell.h"
#include "window_snapshot/mid_run.h"

namespace {

// What the screen shows of `window`, bottom row first as BMP keeps it; false when it could not
// be written.
bool SaveBmp(HWND window, const char* path) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = w;
  header.biHeight = h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(h);
  bool saved = false;
  if (FILE* out = std::fopen(path, "wb")) {
    saved = std::fwrite(&file, sizeof file, 1, out) == 1 &&
            std::fwrite(&header, sizeof header, 1, out) == 1 &&
            std::fwrite(bits, stride, static_cast<std::size_t>(h), out) == static_cast<std::size_t>(h);
    saved = std::fclose(out) == 0 && saved;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_snapshot OUT.bmp\n");
    return 2;
  }
  if (!halv::ui::win32::CanShowWindows()) {
    std::fprintf(stderr, "window_snapshot: no display\n");
    return 1;
  }
  const auto shell = halv::ui::win32::CreateWin32Shell(halv::platform::DefaultEnv());
  halv::ui::BackgroundWindow w;
  w.Load(shell->GetScreen());
  shell->Show(w);
  halv::tools::ShowMidRun(w, *shell);
  // The window paints, and the news panel with it, before the screen is read.
  for (int i = 0; i < 10; ++i) {
    shell->DoEvents();
    Sleep(50);
  }
  HWND window = FindWindowW(L"HalvBackground", nullptr);
  if (window == nullptr || !SaveBmp(window, argv[1])) {
    std::fprintf(stderr, "window_snapshot: no window to save\n");
    return 1;
  }
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("saved %s (%ldx%ld)\n", argv[1], r.right - r.left, r.bottom - r.top);
  return 0;
}
