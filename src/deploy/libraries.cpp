#include "deploy/libraries.h"

#include "deploy/file_system_object.h"
#include "deploy/ignore_errors.h"
#include "util/strings.h"

namespace halv::deploy {

void DeleteOldLibs(const UpgradeState& state, platform::Env& env) {
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  FileSystemObject fso(env);
  for (const char* folder : {"Lib\\*", "LibNet\\*"}) {
    IgnoreErrors([&] { fso.DeleteFolder(target + folder); });
    IgnoreErrors([&] { fso.DeleteFile(target + folder); });
  }
  IgnoreErrors([&] { fso.DeleteFile(target + "*.dll"); });
}

}  // namespace halv::deploy
