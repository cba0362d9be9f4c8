#include "deploy/source_folder.h"

#include "deploy/file_system_object.h"
#include "deploy/ignore_errors.h"
#include "util/like.h"
#include "util/strings.h"

namespace halv::deploy {

void PrepareSourceFolder(UpgradeState& state, platform::Env& env) {
  const std::string temp = util::EnsureBackslash(state.gsTargetDir) + "Temp";
  IgnoreErrors([&] { env.CreateFolder(temp); });
  state.gsSourceDir = temp + "\\" + "Upg";
  IgnoreErrors([&] { env.CreateFolder(state.gsSourceDir); });
}

void DeleteMatchingFiles(platform::Env& env, const std::string& folder_path, const std::string& pattern,
                         bool invert) {
  const std::string folder = util::StripBackslash(folder_path);
  if (folder.empty() || !env.FolderExists(folder))
    return;
  IgnoreErrors([&] {
    for (const std::string& name : env.ListFiles(folder, "*.*")) {
      if (util::Like(name, pattern) != invert)
        env.DeleteFile(folder + "\\" + name);
    }
  });
}

void CleanSourceFolder(const UpgradeState& state, platform::Env& env) {
  const std::string source = util::EnsureBackslash(state.gsSourceDir);
  FileSystemObject fso(env);
  IgnoreErrors([&] { fso.DeleteFolder(source + "*"); });
  IgnoreErrors([&] { fso.DeleteFile(source + "*"); });
}

}  // namespace halv::deploy
