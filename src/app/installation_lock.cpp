/*
 * Tries to lock a file in the installation folder, then either hands the held lock to the caller
 * or tells the user and ends the program.
 */
#include "app/installation_lock.h"

#include "util/end_program.h"

namespace halv::app {
namespace {

constexpr const char* kLockName = "HalvUpgr.lock";

}  // namespace

std::unique_ptr<platform::FileLock> LockInstallation(platform::Env& env, ui::Shell& shell,
                                                     const std::string& target_dir) {
  if (target_dir.empty())
    return nullptr;
  // The name is appended as is: "C:\Halv" without its backslash would give "C:\HalvHalvUpgr.lock".
  std::unique_ptr<platform::FileLock> lock = env.TryLockFile(target_dir + kLockName);
  if (!lock) {
    shell.MessageBox("Upgrade produktu Halvora už prebieha. Spustite ho znova, keď sa skončí.",
                     "Upgrade nemožno uskutočniť", ui::Buttons::kOkOnly, ui::Icon::kExclamation);
    util::EndProgram(util::kExitNotDone);
  }
  return lock;
}

}  // namespace halv::app
