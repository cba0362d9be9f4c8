// answer_boxes: the user of a run of the program's window under Wine. Watches for the system's
// message boxes, prints each one's title, text and the button it presses (the default one), until the
// window of the program has been gone for a while or `seconds` (the first argument, 120 when
// missing) have passed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace {

std::string TextOf(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return halv::platform::win32::Narrow(text);
}

BOOL CALLBACK FindStatic(HWND child, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  // The box's text is its static control with text; its icon is a static control without.
  if (std::wstring(name) == L"Static" && GetWindowTextLengthW(child) > 0) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

// The box's default button: the one drawn as default, as Enter would press it; else its first.
struct DefaultButton {
  HWND first = nullptr;
  HWND marked = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (std::wstring(name) != L"Button")
    return TRUE;
  auto& buttons = *reinterpret_cast<DefaultButton*>(found);
  if (buttons.first == nullptr)
    buttons.first = child;
  if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    buttons.marked = child;
  return buttons.marked == nullptr;
}

BOOL CALLBACK Answer(HWND window, LPARAM answered) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  HWND text = nullptr;
  EnumChildWindows(window, FindStatic, reinterpret_cast<LPARAM>(&text));
  DefaultButton buttons;
  EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&buttons));
  const HWND button = buttons.marked != nullptr ? buttons.marked : buttons.first;
  if (button == nullptr)
    return TRUE;
  std::printf("%s | %s | %s\n", TextOf(window).c_str(), text != nullptr ? TextOf(text).c_str() : "",
              TextOf(button).c_str());
  std::fflush(stdout);
  PostMessageW(button, BM_CLICK, 0, 0);
  ++*reinterpret_cast<int*>(answered);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool seen = false;
  int gone_polls = 0;
  while (std::chrono::steady_clock::now() < end) {
    int answered = 0;
    EnumWindows(Answer, reinterpret_cast<LPARAM>(&answered));
    const bool shows = FindWindowW(L"HalvBackground", nullptr) != nullptr;
    seen = seen || shows;
    gone_polls = shows ? 0 : gone_polls + 1;
    if (seen && gone_polls > 20)
      return 0;
    // A box that was just answered needs a moment to go before it is looked at again.
    std::this_thread::sleep_for(std::chrono::milliseconds(answered > 0 ? 500 : 100));
  }
  std::fprintf(stderr, "answer_boxes: the program's window was still there after %d s\n", seconds);
  return 1;
}
