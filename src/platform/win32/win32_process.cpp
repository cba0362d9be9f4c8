#include "platform/win32/win32_process.h"

#include <vector>

#include "platform/error.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::win32 {
namespace {

// The command line after the program name, which runs to the closing quote when it starts with
// one and to the first blank otherwise, with no escapes (as CommandLineToArgvW reads it).
std::string Arguments(const std::string& command_line) {
  std::size_t at = command_line.find_first_not_of(" \t");
  if (at == std::string::npos)
    return {};
  if (command_line[at] == '"') {
    const std::size_t close = command_line.find('"', at + 1);
    return close == std::string::npos ? std::string() : command_line.substr(close + 1);
  }
  const std::size_t blank = command_line.find_first_of(" \t", at);
  return blank == std::string::npos ? std::string() : command_line.substr(blank);
}

}  // namespace

int RunAndWait(const std::filesystem::path& program, const std::string& command_line,
               const std::string& shown) {
  // The child sees its own host path as its program, as on Linux, and every other argument as
  // the caller wrote it.
  std::wstring line = L"\"" + program.wstring() + L"\"" + Widen(Arguments(command_line));
  std::vector<wchar_t> writable(line.begin(), line.end());
  writable.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
    throw Error(kErrProcess,
                "Program " + shown + " sa nepodarilo spustiť (" + LastError(shown).Description() + ")");
  }
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  DWORD code = 0;
  if (::WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.Get(), &code)) {
    throw Error(kErrProcess, "Na koniec programu " + shown + " sa nedalo čakať.");
  }
  return static_cast<int>(code);
}

std::filesystem::path ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0)
      return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // cut to the buffer: try a larger one
  }
}

}  // namespace halv::platform::win32
