#include "deploy/source_folder.h"

#include "deploy/file_system_object.h"
#include "deploy/folder_entries.h"
#include "deploy/ignore_errors.h"
#include "util/like.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

void DeleteEverythingIn(platform::Env& env, const std::string& folder) {
  const FolderEntries entries = ListEntries(env, folder);
  for (const std::string& name : entries.folders) {
    DeleteEverythingIn(env, folder + "\\" + name);
    env.RemoveFolder(folder + "\\" + name);
  }
  for (const std::string& name : entries.files) {
    const std::string path = folder + "\\" + name;
    if ((env.GetFileAttributes(path) & platform::kAttrReadOnly) != 0)
      env.SetFileAttributes(path, platform::kAttrArchive);
    env.DeleteFile(path);
  }
  // A link goes as the link; what it reaches is no part of the payload.
  for (const std::string& name : entries.links) {
    const std::string path = folder + "\\" + name;
    if (env.FolderExists(path))
      env.RemoveFolder(path);
    else
      env.DeleteFile(path);
  }
}

}  // namespace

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

void EmptySourceFolder(const UpgradeState& state, platform::Env& env) {
  DeleteEverythingIn(env, util::StripBackslash(state.gsSourceDir));
}

void CleanSourceFolder(const UpgradeState& state, platform::Env& env) {
  const std::string source = util::EnsureBackslash(state.gsSourceDir);
  FileSystemObject fso(env);
  IgnoreErrors([&] { fso.DeleteFolder(source + "*"); });
  IgnoreErrors([&] { fso.DeleteFile(source + "*"); });
}

}  // namespace halv::deploy
