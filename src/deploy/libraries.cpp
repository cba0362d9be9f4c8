#include "deploy/libraries.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "deploy/communicator.h"
#include "deploy/file_system_object.h"
#include "platform/text.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

using Noted = std::function<void(const Error&)>;

// Deletes what `folder` holds that `kept`, the same folder in the payload, does not, but for the
// files that `stays`.
void DeleteAllBut(platform::Env& env, const std::string& folder, const std::string& kept,
                  const std::function<bool(const std::string&)>& stays, const Noted& noted) {
  if (!env.FolderExists(folder))
    return;
  FileSystemObject fso(env);
  for (const std::string& name : env.ListFolders(folder, "*")) {
    const std::string path = folder + "\\" + name;
    const bool link = (env.GetFileAttributes(path) & platform::kAttrReparsePoint) != 0;
    if (!link && env.FolderExists(kept + "\\" + name))
      DeleteAllBut(env, path, kept + "\\" + name, stays, noted);
    else
      util::ResumeNext(noted, [&] { fso.DeleteFolder(path); });
  }
  for (const std::string& name : env.ListFiles(folder, "*")) {
    const std::string path = folder + "\\" + name;
    if (!env.FileExists(kept + "\\" + name) && !stays(path))
      util::ResumeNext(noted, [&] { fso.DeleteFile(path); });
  }
}

}  // namespace

void DeleteOldLibs(const UpgradeState& state, platform::Env& env) {
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  const std::string halv_dir = util::EnsureBackslash(state.gsSourceDir) + "HalvDir";
  std::optional<Error> first;
  const Noted noted = [&](const Error& e) {
    if (!first)
      first = e;
  };
  // The user's communicator files stay where they are: they are put back over whatever the new
  // libraries bring, and until then they are the old ones, whole.
  const auto communicator = [&](const std::string& path) {
    return std::any_of(std::begin(kCommunicatorFiles), std::end(kCommunicatorFiles),
                       [&](const char* name) { return text::EqualsNoCase(path, target + "Lib\\" + name); });
  };
  for (const char* folder : {"Lib", "LibNet"})
    DeleteAllBut(env, target + folder, halv_dir + "\\" + folder, communicator, noted);
  FileSystemObject fso(env);
  for (const std::string& name : env.ListFiles(util::StripBackslash(target), "*.dll")) {
    if (!env.FileExists(halv_dir + "\\" + name))
      util::ResumeNext(noted, [&] { fso.DeleteFile(target + name); });
  }
  if (first)
    throw *first;
}

}  // namespace halv::deploy
