#pragma once

// Finding Halvora's installation folder: the candidates, the folder selection window, the folder
// browser and the checks of what the user picks. The result is gsTargetDir, ending in "\".

#include <string>

#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/sel_dir_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::install {

// Sets gsTargetDir, or ends the program (exit code 1) when the user cancels.
void FindInstallFolder(bool use_command_line_folder, UpgradeState& state, platform::Env& env,
                       ui::Shell& shell, const ui::BackgroundWindow& owner);

// The browse button of the folder selection window: true when a folder was chosen and passed
// the checks; lblDir shows the chosen folder, or the one it had on cancel.
bool BrowseForDir(ui::SelDirWindow& window, platform::Env& env, ui::Shell& shell);

// The folder browser: the folder chosen, as the system gives it, or "" on cancel.
std::string BrowseFolder(ui::Shell& shell, const std::string& title);

// A folder as the window shows it: "\" becomes "\ " so that long paths can break, except in the
// leading "\\" of a network path.
std::string DisplayForm(const std::string& folder);

// True when the listing of `path` (a file name or wildcard pattern, relative parts allowed, such
// as "C:\Halvora\data\Halv*.mdb") yields at least one normal file. A failed listing is false.
bool HasFiles(platform::Env& env, const std::string& path);

}  // namespace halv::install
