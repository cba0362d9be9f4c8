#pragma once

// Lock files: an exclusive flock on a descriptor of the file, which other processes see and
// which the kernel drops when the process ends, however it ends.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/env.h"

namespace halv::platform {

// Takes the lock of the lock file `host` (see FileLock), or nullptr when another holder has it;
// `windows_path` names it in errors.
std::unique_ptr<FileLock> TryLockHost(const std::filesystem::path& host, const std::string& windows_path);

}  // namespace halv::platform
