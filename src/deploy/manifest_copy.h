#pragma once

// Step 1 of the upgrade: the new program files go from the unpacked payload (gsSourceDir) into
// the installation (gsTargetDir) as the payload's manifest "Upg.ini" directs, and the payload's
// report templates into the installation's template folder. Also the small folder helpers of
// modFile that the copy uses.

#include <string>

#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// The caption of the progress bar while files are copied.
inline constexpr const char* kCopyProgressText = "Kopírovanie súborov";

// Copies one pass of files; `mode` (letter case ignored) chooses it:
//   ""        the manifest pass: every entry of gsSourceDir + "Upg.ini" ("FileCount" of
//             "UpgGlobal", then "SourceFile" and "TargetDir" by entry number). A source name
//             ending in "\" is copied only where its target is missing; "%HalvFolder%" and
//             "%SystemFolder%" in a target folder (letter case ignored) become gsTargetDir and
//             the system folder.
//   "RT"      every file of the payload's "Templates\Reports\" into "Reports\Template\" of the
//             installation.
//   "DIR=x"   every file of the payload's folder x into the installation's folder x, whose path
//             is created first.
// The listing passes take the names that match `pattern` (the Like operator, letter case
// ignored; "*.*" in the report-template pass, and in the folder pass when empty); a name in
// `keep_list` ("a.rtf;b.rtf;") is left out when the target folder already has it. All entries
// are gathered before the first copy. Every call first creates the folder "Udzs" of the
// installation. While copying, fraStep shows "Kopírujem <name>  (n / count)" and the progress
// bar advances at every entry; with `quiet` false each failure (an entry without a target folder
// among them) is shown in a message box and the next entry follows; `not_copied`, when given,
// receives the number of entries that failed so.
// Returns false when the folder pass cannot create its folder path, or when the manifest's
// "FileCount" is not a 16-bit whole number (shown as a failed copy is shown, unless `quiet`);
// then nothing is copied.
bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern, const std::string& keep_list,
                      bool quiet, const UpgradeState& state, platform::Env& env, ui::Shell& shell,
                      ui::BackgroundWindow& window, int* not_copied = nullptr);

// The normal files of `folder` whose names match `pattern` (Like, letter case ignored), in the
// order the file system lists them, joined by `separator`; each item is the bare name, or with
// `names_only` false the folder (without its trailing "\") + "\" + name. "" when none match or
// the folder does not exist.
std::string ListFolderFiles(platform::Env& env, const std::string& folder, const std::string& pattern,
                            const std::string& separator, bool names_only);

// Makes every folder of `relative` ("Reports\Template\") exist below `base`, creating the
// missing ones from the top down. False when `base` does not exist or a folder cannot be created;
// the latter is written to the upgrade log as "modFile.EnsureFolderPath: " + description.
bool EnsureFolderPath(platform::Env& env, const std::string& base, const std::string& relative);

// The system folder, ending in "\".
std::string GetSystemFolder(platform::Env& env);

}  // namespace halv::deploy
