#include "deploy/halv_dir.h"

#include "deploy/file_system_object.h"
#include "util/strings.h"

namespace halv::deploy {

void CopyHalvDir(const UpgradeState& state, platform::Env& env) {
  const std::string source = util::EnsureBackslash(state.gsSourceDir) + "HalvDir\\*";
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  FileSystemObject fso(env);
  fso.CopyFolder(source, target, true);
  fso.CopyFile(source, target, true);
}

}  // namespace halv::deploy
