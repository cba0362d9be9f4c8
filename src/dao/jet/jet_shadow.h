#pragma once

// The engine reads a genuine Jet or ACE file through a database of ours made from it: a "shadow"
// that SQLite opens for reading only, so that every query, recordset and migration works on it
// unchanged while the genuine file is never written. A shadow is made once per file and version of
// it in a private temporary folder of this process, and removed when the process ends.

#include <filesystem>
#include <string>

#include "platform/env.h"

namespace halv::dao::jet {

// Whether the file `host` begins as a genuine Jet or ACE file does.
bool IsGenuineFile(const std::filesystem::path& host);

// The host path of the shadow of the genuine file `path` (a Windows path of `env`'s namespace,
// whose host file is `host`), made on first use. Throws the reader's error when the file cannot be
// read whole; the file is never written.
std::filesystem::path ShadowOf(platform::Env& env, const std::string& path,
                               const std::filesystem::path& host);

}  // namespace halv::dao::jet
