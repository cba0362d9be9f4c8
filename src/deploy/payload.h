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

// Empties the payload folder gsSourceDir (still without its trailing "\"), then runs the
// upgrade program's own folder + "\HalvXUpg.exe" with /dir="<gsSourceDir>" /silent and waits for
// it without limit. True when the extractor ended with exit code 0 and the payload's manifest
// "Upg.ini" lies in the folder: then everything there is this run's payload. Otherwise the box
// "Chyba pri dekompresii '<program>': " + the reason is shown, the folder is emptied again as far
// as it can be, and the result is false; nothing outside the payload folder has been touched.
bool ExtractPayload(const UpgradeState& state, platform::Env& env, ui::Shell& shell);

// Starts `program` with `arguments` (one text, as the Windows rules split it) and waits for its
// end. The command line is the program (quoted when it holds a blank), a blank, the arguments
// and a blank. False when the program is not found or does not start; otherwise `exit_code`,
// when given, receives the program's exit code.
bool RunAndWait(platform::Env& env, const std::string& program, const std::string& arguments,
                int* exit_code = nullptr);

// The program that opens `file`, or "" when there is none. Here only programs are opened, so
// a program file that exists is its own program.
std::string FindProgramFor(platform::Env& env, const std::string& file);

}  // namespace halv::deploy
