// The other program of the Windows tests: what they start to hold a file, take a lock, receive
// arguments or talk through its standard streams, as another program or a later run would.
//
//   args CODE ARG...     writes its program name and every argument after CODE, one a line, to
//                        args.txt beside itself, and exits with CODE
//   hold PATH            opens the host file PATH as an office program opens a database (reading
//                        and writing shared, deleting not), says "held" and keeps it until its
//                        input ends
//   lock ROOT PATH       takes the lock file PATH of the namespace at the host folder ROOT through
//                        the Env, says "locked" or "refused" and keeps it until its input ends
//   echo                 writes every line of its input back in angle brackets, then "koniec"
//
// Its own arguments come from the system's splitting (CommandLineToArgvW), not the program's, so
// that the tests of the program's quoting have an independent reader.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/env.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace {

using halv::platform::win32::Narrow;
namespace console = halv::platform::console;

std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> args(split, split + count);
  ::LocalFree(split);
  return args;
}

void WaitForEndOfInput() {
  while (console::ReadLine()) {
  }
}

int WriteArguments(const std::vector<std::wstring>& args) {
  std::ofstream out(std::filesystem::path{args[0]}.parent_path() / L"args.txt", std::ios::binary);
  out << Narrow(args[0]) << '\n';
  for (std::size_t i = 3; i < args.size(); ++i)
    out << Narrow(args[i]) << '\n';
  return std::stoi(args[2]);
}

int Hold(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    console::Write("failed\n");
    return 1;
  }
  console::Write("held\n");
  WaitForEndOfInput();
  ::CloseHandle(file);
  return 0;
}

int Lock(const std::wstring& root, const std::wstring& path) {
  const std::unique_ptr<halv::platform::Env> env = halv::platform::NewHostEnv(root);
  const std::unique_ptr<halv::platform::FileLock> lock = env->TryLockFile(Narrow(path));
  console::Write(lock ? "locked\n" : "refused\n");
  WaitForEndOfInput();
  return 0;
}

int Echo() {
  while (const std::optional<std::string> line = console::ReadLine())
    console::Write("<" + *line + ">\n");
  console::Write("koniec\n");
  return 0;
}

}  // namespace

int main() {
  const std::vector<std::wstring> args = Arguments();
  const std::wstring mode = args.size() > 1 ? args[1] : L"";
  if (mode == L"args" && args.size() >= 3)
    return WriteArguments(args);
  if (mode == L"hold" && args.size() == 3)
    return Hold(args[2]);
  if (mode == L"lock" && args.size() == 4)
    return Lock(args[2], args[3]);
  if (mode == L"echo")
    return Echo();
  return 100;
}
