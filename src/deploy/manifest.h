#pragma once

// The payload's manifest "Upg.ini": which of the payload's files go into which folders.
// "FileCount" of section "UpgGlobal" says how many entries there are; entry n is key n of
// "SourceFile" (the file, relative to the payload folder) and of "TargetDir" (its folder).

#include <string>
#include <vector>

#include "platform/env.h"

namespace halv::deploy {

inline constexpr const char* kManifestName = "Upg.ini";

// One file to copy: the source name is appended to the pass's source folder and, after a
// backslash, to the target folder.
struct CopyEntry {
  std::string source_name;
  std::string target_folder;
  bool keep_existing = false;
};

// The entries of the manifest in `payload_folder` (which ends in "\"), in entry order; none for
// a count below 1 or a missing manifest, and an empty value for a missing key. A source name
// ending in "\" loses that one backslash and makes the entry keep what exists at its target;
// in a target folder "%HalvFolder%" becomes `halv_folder`, then "%SystemFolder%" becomes
// `system_folder` (letter case ignored, every occurrence). Every value comes through the INI
// reader: at most util::kIniValueMaxChars characters, no NUL. "FileCount" is read as the
// language converts it to a 16-bit integer (blanks around the digits and one sign before them
// are allowed, blanks only are 0); anything else is a manifest that cannot be followed, since a
// count read as 0 would pass for a manifest without files: Error(kErrInternal) naming the value.
std::vector<CopyEntry> ReadManifest(platform::Env& env, const std::string& payload_folder,
                                    const std::string& halv_folder, const std::string& system_folder);

}  // namespace halv::deploy
