// The reader of the upgrade program's switches. Beyond not crashing: no input is an error the
// user would be shown; every mode letter is one switch's capital, so there are never more of them
// than characters; the installation folder is kept only when it exists there, with its "\"; and
// reading the same text twice gives the same state.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/parse_command_line.h"
#include "platform/text.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"

namespace {

using halv::UpgradeState;

// An installation to name: C:\KORVEN\Halvora with its settings file.
halv::testing::TempRoot& Installation() {
  static halv::testing::TempRoot* root = [] {
    auto* r = new halv::testing::TempRoot();
    r->Put("drive_c/KORVEN/Halvora/Halvora.ini", "[Halvora]\r\n");
    return r;
  }();
  return *root;
}

UpgradeState Parse(const std::string& arguments) {
  halv::testing::ScriptedShell shell;
  UpgradeState state;
  halv::app::ParseCommandLine(arguments, state, Installation().Env(), shell);
  if (!shell.boxes.empty())
    std::abort();
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string arguments(reinterpret_cast<const char*>(data), size);
  const UpgradeState state = Parse(arguments);
  // "/silent" gives two switches, "/D /F", for its seven characters.
  if (halv::text::Length(state.gsRunMode) > halv::text::Length(arguments))
    std::abort();
  for (char32_t c : halv::text::ToUtf32(state.gsRunMode)) {
    if (halv::text::UpperLetter(c) != c)
      std::abort();
  }
  if (!state.gsCmdDir.empty()) {
    if (state.gsCmdDir.back() != '\\')
      std::abort();
    // The folder as it was written, with or without its last "\".
    halv::platform::Env& env = Installation().Env();
    const auto exists = [&](const std::string& folder) {
      return env.FileExists(folder) || env.FolderExists(folder) || env.FileExists(folder + "\\Halvora.ini");
    };
    if (!exists(state.gsCmdDir) && !exists(state.gsCmdDir.substr(0, state.gsCmdDir.size() - 1)))
      std::abort();
  }
  const UpgradeState again = Parse(arguments);
  if (again.gsRunMode != state.gsRunMode || again.gsCmdDir != state.gsCmdDir ||
      again.gbUpdateLinked != state.gbUpdateLinked)
    std::abort();
  return 0;
}
