#pragma once

// One upgrade per installation: two runs on the same files would each replace what the other is
// copying and migrating.

#include <memory>
#include <string>

#include "platform/env.h"
#include "ui/shell.h"

namespace halv::app {

// Takes the lock of the installation in `target_dir` (ending in "\"), its file HalvUpgr.lock
// there, for this run; nothing to lock without a folder. When another upgrade holds it, says so
// and ends the program as not done, before anything of the installation has changed.
std::unique_ptr<platform::FileLock> LockInstallation(platform::Env& env, ui::Shell& shell,
                                                     const std::string& target_dir);

}  // namespace halv::app
