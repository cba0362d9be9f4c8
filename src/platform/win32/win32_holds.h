#pragma once

// Files in use on Windows. A hold is an open handle that shares reading and writing but not
// deletion: the system itself then refuses to delete, rename or replace the file, in this process
// or another, while the database engine still opens it as usual. A lock file is locked with
// a handle that asks for the right to delete and shares it with no one, which the system closes
// when the process ends, however it ends.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/env.h"

namespace halv::platform::win32 {

// Takes a shared hold on an existing file; `path` names it in errors.
std::unique_ptr<FileHold> AcquireHold(const std::filesystem::path& host, const std::string& path);

// Takes the lock of the lock file `host` (see FileLock), or nullptr when another holder has it.
std::unique_ptr<FileLock> TryLock(const std::filesystem::path& host, const std::string& path);

}  // namespace halv::platform::win32
