// HalvXUpg.exe for Windows: the same extractor, command line and exit codes as the Linux one
// (see main.cpp), unpacking into the Windows folder named by /dir= on the machine itself.

#include "platform/console_arguments.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/windows_api.h"
#include "sfx/run.h"
#include "sfx/sfx_error.h"

int main() {
  // Messages are UTF-8, as on Linux; a console shows them as such.
  SetConsoleOutputCP(CP_UTF8);
  // The wide command line, split by the Windows rules, not the narrow argv of the C runtime,
  // which would lose what the ANSI code page cannot hold.
  return halv::sfx::Run(halv::platform::console::ProgramArguments(), [] {
    const std::filesystem::path own = halv::platform::win32::ProgramFile();
    if (own.empty())
      throw halv::sfx::SfxError(halv::sfx::kExitDamaged,
                                "Archív upgradu sa nedá otvoriť: program nepozná svoj súbor.");
    return own;
  });
}
