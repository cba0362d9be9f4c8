// halvpack.exe for Windows: the same command line as on Linux (see run.h), packing onto the
// halvsfx.exe beside it unless told otherwise.

#include "halvpack/run.h"
#include "platform/console_arguments.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/windows_api.h"

int main() {
  // Messages are UTF-8, as on Linux; a console shows them as such.
  SetConsoleOutputCP(CP_UTF8);
  // The wide command line, not the narrow argv of the C runtime, which would lose what the ANSI
  // code page cannot hold.
  const std::filesystem::path beside = halv::platform::win32::ProgramFile().parent_path() / "halvsfx.exe";
  return halv::pack::Run(halv::platform::console::ProgramArguments(), {beside, true});
}
