// HalvXUpg.exe for Windows: the same extractor, command line and exit codes as the Linux one
// (see main.cpp), unpacking into the Windows folder named by /dir= on the machine itself.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "sfx/arguments.h"
#include "sfx/extract.h"
#include "sfx/sfx_error.h"

namespace {

// This program's own file, whatever the length of its path.
std::filesystem::path OwnFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      throw halv::sfx::SfxError(halv::sfx::kExitDamaged,
                                "Archív upgradu sa nedá otvoriť: program nepozná svoj súbor.");
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int main() {
  // Messages are UTF-8, as on Linux; a console shows them as such.
  SetConsoleOutputCP(CP_UTF8);
  using halv::sfx::SfxError;
  try {
    // The wide command line, split by the Windows rules, not the narrow argv of the C runtime,
    // which would lose what the ANSI code page cannot hold.
    std::vector<std::string> args =
        halv::platform::SplitCommandLine(halv::platform::win32::Narrow(GetCommandLineW()));
    if (!args.empty())
      args.erase(args.begin());
    const halv::sfx::Arguments parsed = halv::sfx::ParseArguments(args);
    halv::sfx::Unpack(halv::platform::DefaultEnv(), OwnFile(), parsed, std::cout);
    std::cout.flush();
    return halv::sfx::kExitOk;
  } catch (const SfxError& e) {
    std::cerr << e.what() << "\n";
    return e.Code();
  } catch (const std::exception& e) {
    std::cerr << "Rozbaľovanie zlyhalo: " << e.what() << "\n";
    return halv::sfx::kExitCannotWrite;
  }
}
