// The windows as Windows shows them (under Wine, an X display such as Xvfb's): every text in its
// place and whole, and the keys of each window doing what the window's model says.

#include <gtest/gtest.h>
#include <richedit.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "ui/background_window.h"
#include "ui/sel_dir_window.h"
#include "ui/win32/background_view.h"
#include "ui/win32/sel_dir_view.h"
#include "ui/win32/win32_shell.h"
#include "util/end_program.h"
#include "window_snapshot/mid_run.h"

namespace halv::ui::win32 {
namespace {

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
  tools::ShowMidRun(w, *shell_);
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
}

// The character format the RichEdit control keeps for the first place of `text` in it: bold,
// italic and underline each as the whole range has it, or nullopt where the range mixes them.
struct Effects {
  std::optional<bool> bold, italic, underline;
  bool operator==(const Effects&) const = default;
};

Effects EffectsOf(HWND edit, const std::wstring& text) {
  FINDTEXTEXW find{};
  find.chrg = {0, -1};
  find.lpstrText = text.c_str();
  if (SendMessageW(edit, EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&find)) < 0) {
    ADD_FAILURE() << "not in the panel";
    return {};
  }
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  auto effect = [&](DWORD mask, DWORD effect_bit) -> std::optional<bool> {
    if ((format.dwMask & mask) == 0)
      return std::nullopt;
    return (format.dwEffects & effect_bit) != 0;
  };
  return {effect(CFM_BOLD, CFE_BOLD), effect(CFM_ITALIC, CFE_ITALIC), effect(CFM_UNDERLINE, CFE_UNDERLINE)};
}

TEST_F(Win32Window, TheNewsPanelShowsEachRunInItsOwnFormat) {
  BackgroundWindow w;
  w.Load(shell_->GetScreen());
  HandlerBoundary boundary;
  BackgroundView view(w, shell_->GetScreen(), boundary);
  tools::ShowMidRun(w, *shell_);
  view.Sync();
  HWND news = FindWindowExW(view.Window(), nullptr, L"RICHEDIT50W", nullptr);
  ASSERT_NE(news, nullptr);
  const struct {
    const wchar_t* text;
    Effects effects;
  } cases[] = {
      {L"Novinky vo verzii 3.0.6", {true, false, false}},
      {L"Účtovníctvo", {true, false, false}},
      {L": nové zostavy DPH a rýchlejšie uzávierky.", {false, false, false}},
      {L"Sklady", {true, false, false}},
      {L": inventúra s ", {false, false, false}},
      {L"čiarovým kódom", {false, true, false}},
      {L"Kočínky", {true, false, false}},
      {L"kratšie", {false, false, true}},
      {L" čakanie pri otváraní dát.", {false, false, false}},
  };
  for (const auto& c : cases) {
    const Effects shown = EffectsOf(news, c.text);
    auto word = [](std::optional<bool> on) { return on ? (*on ? "on" : "off") : "mixed"; };
    EXPECT_TRUE(shown == c.effects) << platform::win32::Narrow(c.text) << ": bold " << word(shown.bold)
                                    << ", italic " << word(shown.italic) << ", underline "
                                    << word(shown.underline);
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

TEST_F(Win32Window, TheEndOfTheProgramClosesTheSystemDialogs) {
  const struct {
    const char* name;
    const wchar_t* title;
    std::function<void(Shell&)> show;
  } cases[] = {
      {"a box that must be answered", L"Pokračovať?",
       [](Shell& shell) {
         shell.MessageBox("Pokračovať v upgrade?", "Pokračovať?", Buttons::kYesNo, Icon::kQuestion);
       }},
      {"the folder browser", L"Vyberte priečinok",
       [](Shell& shell) { shell.BrowseForFolder("Vyberte priečinok"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundWindow owner;
    owner.Load(shell_->GetScreen());
    shell_->Show(owner);
    After(500, [this] { shell_->RequestEnd(5); });
    // Should the dialog stay, the user closes it after a while, and the end comes late.
    const int user = shell_->SetTimer(std::chrono::milliseconds(4000), [&c] {
      if (HWND dialog = FindWindowW(L"#32770", c.title))
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(EndCode([&] { c.show(*shell_); }), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << "the dialog stayed";
    EXPECT_EQ(FindWindowW(L"#32770", c.title), nullptr);
    shell_->KillTimer(user);
    shell_->Unload(owner);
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
