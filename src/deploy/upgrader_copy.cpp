#include "deploy/upgrader_copy.h"

#include <optional>

#include "deploy/ignore_errors.h"
#include "deploy/payload.h"
#include "platform/text.h"
#include "util/like.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

// Copies and makes the copy writable; the copy's failure is noted in `first` unless one is there.
void CopyWritable(platform::Env& env, const std::string& source, const std::string& target,
                  std::optional<Error>& first) {
  util::ResumeNext(
      [&](const Error& e) {
        if (!first)
          first = e;
      },
      [&] { env.CopyFile(source, target, false); });
  IgnoreErrors([&] { env.SetFileAttributes(target, platform::kAttrArchive); });
}

}  // namespace

void CopyUpgraderToData(const std::string& folder_path, const UpgradeState& state, platform::Env& env) {
  if (!util::Like(state.gsRunMode, "*[AF]*"))
    return;
  const std::string folder = util::StripBackslash(folder_path);
  IgnoreErrors([&] { env.CreateFolder(folder); });
  std::string own;
  if (!IgnoreErrors([&] { own = env.OwnFolder(); }))
    return;
  if (text::ToLower(own) == text::ToLower(folder))
    return;
  const std::string program = env.FileExists(own + "\\HalvUpgr.exe") ? "HalvUpgr.exe" : "Upg.exe";
  std::optional<Error> first;
  CopyWritable(env, own + "\\" + program, folder + "\\Upg.exe", first);
  CopyWritable(env, own + "\\" + kPayloadName, folder + "\\" + kPayloadName, first);
  if (first)
    throw *first;
}

}  // namespace halv::deploy
