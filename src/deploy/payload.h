#pragma once

// Unpacking the payload: the self-extractor "HalvXUpg.exe" beside the upgrade program writes the
// new files into the payload folder, and the upgrade waits for it.

#include <string>

#include "platform/env.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// The payload beside the upgrade program.
inline constexpr const char* kPayloadName = "HalvXUpg.exe";

// Runs the upgrade program's own folder + "\HalvXUpg.exe" with /dir="<gsSourceDir>" /silent
// (gsSourceDir still without its trailing "\") and waits for it without limit. Its exit code is
// not read: a payload that unpacked nothing shows in the steps that follow. A failure on the way
// is shown as "Chyba pri dekompresii '<program>': " + description; a program that cannot be
// found or started is skipped without a message.
void ExtractPayload(const UpgradeState& state, platform::Env& env, ui::Shell& shell);

// Starts `program` with `arguments` (one text, as the Windows rules split it) and waits for its
// end. The command line is the program (quoted when it holds a blank), a blank, the arguments
// and a blank. False when the program is not found or does not start.
bool RunAndWait(platform::Env& env, const std::string& program, const std::string& arguments);

// The program that opens `file`, or "" when there is none. Here only programs are opened, so
// a program file that exists is its own program.
std::string FindProgramFor(platform::Env& env, const std::string& file);

}  // namespace halv::deploy
