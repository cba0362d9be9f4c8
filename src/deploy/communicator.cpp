#include "deploy/communicator.h"

#include "deploy/ignore_errors.h"
#include "platform/error.h"
#include "util/strings.h"

namespace halv::deploy {

void SaveCommunicatorFiles(const UpgradeState& state, platform::Env& env) {
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  IgnoreErrors([&] { env.CreateFolder(target + "Temp"); });
  for (const char* name : kCommunicatorFiles) {
    const std::string original = target + "Lib\\" + name;
    const std::string saved = target + "Temp\\" + name;
    if (!env.FileExists(original)) {
      // A copy of an earlier run would come back over the payload's new file.
      if (env.FileExists(saved) || env.FolderExists(saved))
        env.DeleteFile(saved);
      continue;
    }
    env.CopyFile(original, saved, false);
    if (env.ReadFile(saved) != env.ReadFile(original))
      throw Error(kErrDeviceIo, "Kópia " + saved + " sa nezhoduje so súborom " + original + ".");
  }
}

void RestoreCommunicatorFiles(const UpgradeState& state, platform::Env& env) {
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  for (const char* name : kCommunicatorFiles) {
    const std::string saved = target + "Temp\\" + name;
    const std::string original = target + "Lib\\" + name;
    if (!env.FileExists(saved))
      continue;
    IgnoreErrors([&] { env.CopyFile(saved, original, false); });
    // Once the user's file is back whole, the copy could only pass for a later run's.
    IgnoreErrors([&] {
      if (env.ReadFile(original) != env.ReadFile(saved))
        return;
      if ((env.GetFileAttributes(saved) & platform::kAttrReadOnly) != 0)
        env.SetFileAttributes(saved, platform::kAttrArchive);
      env.DeleteFile(saved);
    });
  }
}

}  // namespace halv::deploy
