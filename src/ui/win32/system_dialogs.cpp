#include "ui/win32/system_dialogs.h"

#include <shobjidl.h>

#include <utility>

#include "platform/win32/wide.h"

namespace halv::ui::win32 {
namespace {

HHOOK box_hook = nullptr;
// Where the hook tells the window of the box that is about to show.
HWND* box_window = nullptr;

// Renames the buttons of the box that is about to show; a button the box lacks is left alone.
LRESULT CALLBACK RenameButtons(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wparam);
    *std::exchange(box_window, nullptr) = box;
    static const std::pair<int, const wchar_t*> kTexts[] = {
        {IDOK, L"OK"},           {IDCANCEL, L"Zrušiť"},   {IDYES, L"&Áno"},          {IDNO, L"&Nie"},
        {IDABORT, L"&Prerušiť"}, {IDRETRY, L"&Opakovať"}, {IDIGNORE, L"&Ignorovať"},
    };
    for (const auto& [id, text] : kTexts) {
      if (HWND button = GetDlgItem(box, id))
        SetWindowTextW(button, text);
    }
    // Only the box's own activation: the hook goes before anything else shows.
    UnhookWindowsHookEx(std::exchange(box_hook, nullptr));
    return 0;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Releases a COM interface when it goes.
template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr)
      p->Release();
  }
};

}  // namespace

Answer ShowMessageBox(HWND owner, const std::string& text, const std::string& title, Buttons buttons,
                      Icon icon, OpenDialogs& open) {
  const UINT flags = static_cast<UINT>(buttons) | static_cast<UINT>(icon) | MB_SETFOREGROUND |
                     (owner == nullptr ? MB_TASKMODAL : 0);
  const std::wstring wide_text = platform::win32::Widen(text);
  const std::wstring wide_title = platform::win32::Widen(title);
  HWND box = nullptr;
  box_window = &box;
  box_hook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
  // A message box is a dialog: ended, MessageBoxW returns once its loop runs again.
  open.push_back([&box] {
    if (box != nullptr)
      EndDialog(box, IDCANCEL);
  });
  const int answer = MessageBoxW(owner, wide_text.c_str(), wide_title.c_str(), flags);
  open.pop_back();
  box_window = nullptr;
  if (box_hook != nullptr)
    UnhookWindowsHookEx(std::exchange(box_hook, nullptr));
  // IDOK .. IDNO are the language's answer values.
  return answer >= IDOK && answer <= IDNO ? static_cast<Answer>(answer) : Answer::kCancel;
}

std::wstring BrowseForFolder(HWND owner, const std::string& title, OpenDialogs& open) {
  Released<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.p))))
    return L"";
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.p->GetOptions(&options);
  dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  dialog.p->SetTitle(platform::win32::Widen(title).c_str());
  // Closed while it shows, Show returns the result given to Close.
  IFileDialog* const shown = dialog.p;
  open.push_back([shown] { shown->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED)); });
  const HRESULT result = dialog.p->Show(owner);
  open.pop_back();
  if (FAILED(result))
    return L"";  // cancelled, or the browser could not show
  Released<IShellItem> item;
  if (FAILED(dialog.p->GetResult(&item.p)))
    return L"";
  wchar_t* path = nullptr;
  if (FAILED(item.p->GetDisplayName(SIGDN_FILESYSPATH, &path)))
    return L"";
  std::wstring out = path;
  CoTaskMemFree(path);
  return out;
}

}  // namespace halv::ui::win32
