#include "deploy/communicator.h"

#include "deploy/ignore_errors.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

constexpr const char* kFiles[] = {"Communicator.mdb", "KvCommunicatorLib.ini"};

// Copies each communicator file from one folder of the installation to the other.
void CopyCommunicatorFiles(const UpgradeState& state, platform::Env& env, const std::string& from,
                           const std::string& to) {
  const std::string target = util::EnsureBackslash(state.gsTargetDir);
  IgnoreErrors([&] { env.CreateFolder(target + "Temp"); });
  for (const char* name : kFiles)
    IgnoreErrors([&] { env.CopyFile(target + from + name, target + to + name, false); });
}

}  // namespace

void SaveCommunicatorFiles(const UpgradeState& state, platform::Env& env) {
  CopyCommunicatorFiles(state, env, "Lib\\", "Temp\\");
}

void RestoreCommunicatorFiles(const UpgradeState& state, platform::Env& env) {
  CopyCommunicatorFiles(state, env, "Temp\\", "Lib\\");
}

}  // namespace halv::deploy
