#include "deploy/halv_dir.h"

#include <algorithm>

#include "deploy/file_system_object.h"
#include "deploy/folder_entries.h"
#include "platform/error.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

bool IsHidden(const std::string& name) {
  return !name.empty() && name.front() == '.';
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Copies one file of the payload over the installation's. The Env, as Windows, copies onto no
// hidden file, so a hidden one that is there already gets the new contents beside it first, which
// then take its place in one step.
void CopyOver(platform::Env& env, const std::string& source, const std::string& target, bool hidden) {
  if (!hidden || !env.FileExists(target)) {
    env.CopyFile(source, target, false);
    return;
  }
  const std::string fresh = target + ".halv-new";
  // Left by a run that stopped between the two steps.
  if (env.FileExists(fresh))
    env.DeleteFile(fresh);
  env.CopyFile(source, fresh, true);
  env.ReplaceFile(target, fresh);
}

// Copies what the folder copy leaves out below `source`: the hidden entries, and everything in a
// hidden folder (`all`). Links are neither followed nor copied, in the payload or in the
// installation.
void CopyHiddenEntries(platform::Env& env, const std::string& source, const std::string& target, bool all) {
  const FolderEntries entries = ListEntries(env, source);
  const FolderEntries there = ListEntries(env, target);
  for (const std::string& name : entries.files) {
    if (all || IsHidden(name))
      CopyOver(env, source + "\\" + name, target + "\\" + name, IsHidden(name));
  }
  for (const std::string& name : entries.folders) {
    const bool whole = all || IsHidden(name);
    const std::string into = target + "\\" + name;
    if (Holds(there.links, name))
      throw Error(kErrPathFileAccess, into + " je symbolický odkaz; kopírovanie odkazy nenasleduje.");
    if (whole && !Holds(there.folders, name))
      env.CreateFolder(into);
    CopyHiddenEntries(env, source + "\\" + name, into, whole);
  }
}

}  // namespace

void CopyHalvDir(const UpgradeState& state, platform::Env& env) {
  const std::string halv_dir = util::EnsureBackslash(state.gsSourceDir) + "HalvDir";
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  FileSystemObject fso(env);
  fso.CopyFolder(halv_dir + "\\*", target, true);
  fso.CopyFile(halv_dir + "\\*", target, true);
  CopyHiddenEntries(env, halv_dir, util::StripBackslash(target), false);
}

}  // namespace halv::deploy
