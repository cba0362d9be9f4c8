// The windows as Windows shows them (under Wine, an X display such as Xvfb's): every text in its
// place and whole, and the keys of each window doing what the window's model says.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/win32/windows_api.h"
#include "ui/background_window.h"
#include "ui/gradient.h"
#include "ui/progress_bar.h"
#include "ui/rtf_reader.h"
#include "ui/sel_dir_window.h"
#include "ui/win32/background_view.h"
#include "ui/win32/sel_dir_view.h"
#include "ui/win32/win32_shell.h"
#include "util/end_program.h"

namespace halv::ui::win32 {
namespace {

constexpr const char* kNews =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue128;}"
    "\\pard\\qc\\cf1\\b\\fs28 Novinky vo verzii 3.0.6\\b0\\cf0\\par"
    "\\pard\\fs20\\par\\b \\'da\\'e8tovn\\'edctvo\\b0 : nov\\'e9 zostavy DPH a r\\'fdchlej\\'9aie "
    "uz\\'e1vierky.\\par"
    "\\b Sklady\\b0 : invent\\'fara s \\i \\u269?iarov\\'fdm k\\'f3dom\\i0 .\\par}";

class Win32Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanShowWindows())
      GTEST_SKIP() << "no display: run under Wine with DISPLAY set (Xvfb)";
    shell_ = CreateWin32Shell(platform::DefaultEnv());
  }

  // Runs `step` from the event loop after `ms`, once.
  void After(int ms, std::function<void()> step) {
    const auto id = std::make_shared<int>(0);
    *id = shell_->SetTimer(std::chrono::milliseconds(ms), [this, id, step] {
      shell_->KillTimer(*id);
      step();
    });
  }

  // The exit code of the end that `work` led to, or -1 when it returned.
  static int EndCode(const std::function<void()>& work) {
    try {
      work();
    } catch (const util::ProgramEnd& end) {
      return end.exit_code;
    }
    return -1;
  }

  std::unique_ptr<Shell> shell_;
};

// A key as the keyboard gives it, to whichever window has the focus.
void Press(WORD key, bool alt) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD k, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(i);
  };
  if (alt)
    add(VK_MENU, false);
  add(key, false);
  add(key, true);
  if (alt)
    add(VK_MENU, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The progress window during the data update, as the user sees it, with news and the bar half way.
void MidRun(BackgroundWindow& w, Shell& shell) {
  w.lblTop.caption = w.caption = "Upgrade Halvora verzia 3.0.6";
  w.FullScreen(shell.GetScreen());
  PaintGradient(w, shell);
  w.StartFileStep();
  w.PassToDatabaseSteps();
  w.StartDatabaseStep(2);
  w.rtbInfo.document = ReadRtf(kNews);
  w.fraStep.caption = "Aktualizácia dát C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb (2 / 2)";
  DrawProgressBar(47, w.prgPart, &w.lblStep1, &w.lblStep2, "Dáta Halvora", 15, shell);
}

// Saves what the screen shows of `window` as a 24-bit BMP.
void SaveBmp(HWND window, const char* path) {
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
  if (FILE* out = std::fopen(path, "wb")) {
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&header, sizeof header, 1, out);
    std::fwrite(bits, stride, static_cast<std::size_t>(h), out);
    std::fclose(out);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

void ExpectAllFit(const std::vector<ShownText>& texts, const std::set<std::string>& names) {
  std::set<std::string> seen;
  for (const ShownText& t : texts) {
    seen.insert(t.name);
    EXPECT_TRUE(t.Fits()) << t.name << " \"" << t.text << "\" needs " << t.needed.right - t.rect.left << " x "
                          << t.needed.bottom - t.rect.top << " px, has " << t.rect.right - t.rect.left
                          << " x " << t.rect.bottom - t.rect.top;
  }
  EXPECT_EQ(seen, names);
}

TEST_F(Win32Window, TheProgressWindowShowsEveryTextWhole) {
  BackgroundWindow w;
  w.Load(shell_->GetScreen());
  HandlerBoundary boundary;
  BackgroundView view(w, shell_->GetScreen(), boundary);
  ShowWindow(view.Window(), SW_SHOW);
  MidRun(w, *shell_);
  view.Sync();
  UpdateWindow(view.Window());
  ExpectAllFit(view.Texts(), {"lblTop", "lblStep(0)", "lblStep(1)", "lblStep(2)", "lblStep(3)", "fraStep",
                              "Label1", "lblStep1", "lblStep2"});
  std::set<std::string> captions;
  for (const ShownText& t : view.Texts())
    captions.insert(t.text);
  for (const char* text : {"Upgrade Halvora verzia 3.0.6", "    3. Aktualizácia dát v číselníkoch",
                           "Najnovší upgrade prináša niekoľko noviniek:"})
    EXPECT_TRUE(captions.count(text)) << text;
  // The news panel reads the document itself.
  HWND news = FindWindowExW(view.Window(), nullptr, L"RICHEDIT50W", nullptr);
  ASSERT_NE(news, nullptr);
  wchar_t shown[256] = {};
  GetWindowTextW(news, shown, 256);
  EXPECT_NE(std::wstring(shown).find(L"Účtovníctvo"), std::wstring::npos);
  EXPECT_NE(std::wstring(shown).find(L"čiarovým kódom"), std::wstring::npos);
  if (const char* path = std::getenv("HALV_WINDOW_SNAPSHOT")) {
    shell_->DoEvents();
    SaveBmp(view.Window(), path);
  }
}

TEST_F(Win32Window, TheFolderWindowShowsEveryTextWhole) {
  for (const bool countdown_only : {false, true}) {
    SCOPED_TRACE(countdown_only ? "countdown only" : "whole window");
    SelDirWindow w(*shell_);
    w.lblDir.caption = "C:\\KORVEN\\Halvora";
    if (countdown_only) {
      w.Frame1.top = w.Frame2.top;
      w.frame2_visible = false;
      w.rect.height = w.Frame1.top + w.Frame1.height + 550;
    }
    HandlerBoundary boundary;
    SelDirView view(w, shell_->GetScreen(), nullptr, boundary);
    ShowWindow(view.Window(), SW_SHOW);
    UpdateWindow(view.Window());
    if (countdown_only)
      ExpectAllFit(view.Texts(), {"Label3", "lblRemain"});
    else
      ExpectAllFit(view.Texts(), {"Label1", "Label2", "lblDir", "Label3", "lblRemain"});
  }
}

TEST_F(Win32Window, EscAndAltF4EndTheProgramOnceTheProgressWindowIsFree) {
  const struct {
    const char* name;
    WORD key;
    bool alt;
    bool to_news;  // the focus in the news panel: the window sees its keys first all the same
    int end_code;
  } cases[] = {
      {"Esc", VK_ESCAPE, false, false, 7},    {"Esc in the news panel", VK_ESCAPE, false, true, 7},
      {"Alt+F4", VK_F4, true, false, 7},      {"F4 alone", VK_F4, false, false, -1},
      {"Enter", VK_RETURN, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundWindow w;
    w.Load(shell_->GetScreen());
    w.on_end_requested = [this] { shell_->RequestEnd(7); };
    shell_->Show(w);
    ASSERT_TRUE(w.IsFree());
    HWND window = FindWindowW(L"HalvBackground", nullptr);
    if (c.to_news)
      SetFocus(FindWindowExW(window, nullptr, L"RICHEDIT50W", nullptr));
    Press(c.key, c.alt);
    EXPECT_EQ(EndCode([&] {
                for (int i = 0; i < 20; ++i) {
                  shell_->DoEvents();
                  Sleep(10);
                }
              }),
              c.end_code);
    // The window stays until the program ends: the close request went to the model.
    EXPECT_TRUE(IsWindow(window));
    shell_->Unload(w);
  }
}

TEST_F(Win32Window, TheFolderWindowsKeysDoWhatItsModelSays) {
  const struct {
    const char* name;
    bool countdown_only;
    WORD key;
    bool alt;
    bool asks;  // the cancel question shows (and is answered Yes)
    int action;
  } cases[] = {
      {"Esc in the whole window asks and cancels", false, VK_ESCAPE, false, true, -1},
      {"Alt+F4 in the whole window asks and cancels", false, VK_F4, true, true, -1},
      {"Enter in the whole window continues", false, VK_RETURN, false, false, 1},
      {"Esc in the countdown goes on", true, VK_ESCAPE, false, false, 1},
      {"Alt+F4 in the countdown goes on", true, VK_F4, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundWindow owner;
    owner.Load(shell_->GetScreen());
    shell_->Show(owner);
    SelDirWindow w(*shell_);
    w.Form_Load();
    if (c.countdown_only)
      w.frame2_visible = false;
    bool asked = false;
    After(300, [&] { Press(c.key, c.alt); });
    // The question's own loop runs the timers: the user reads it and says Yes.
    const int watcher = shell_->SetTimer(std::chrono::milliseconds(100), [&] {
      if (HWND box = FindWindowW(L"#32770", L"Zrušiť upgrade?")) {
        asked = true;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
      }
    });
    const auto started = std::chrono::steady_clock::now();
    shell_->ShowModal(w);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "ended by the countdown";
    shell_->KillTimer(watcher);
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(w.Action, c.action);
    shell_->Unload(owner);
  }
}

}  // namespace
}  // namespace halv::ui::win32
