#include "deploy/payload.h"

#include "platform/error.h"
#include "util/resume_next.h"

namespace halv::deploy {

void ExtractPayload(const UpgradeState& state, platform::Env& env, ui::Shell& shell) {
  // Named by itself until its folder is known, so that a message can still name it.
  std::string program = kPayloadName;
  util::ResumeNext(
      [&](const Error& e) {
        shell.MessageBox("Chyba pri dekompresii '" + program + "': " + e.Description(), ui::kProgramTitle,
                         ui::Buttons::kOkOnly, ui::Icon::kCritical);
      },
      [&] {
        program = env.OwnFolder() + "\\" + program;
        RunAndWait(env, program, "/dir=\"" + state.gsSourceDir + "\" /silent");
      });
}

bool RunAndWait(platform::Env& env, const std::string& program, const std::string& arguments) {
  const std::string resolved = FindProgramFor(env, program);
  if (resolved.empty())
    return false;
  const std::string quoted = resolved.find(' ') == std::string::npos ? resolved : "\"" + resolved + "\"";
  // The child's exit code is not the caller's business: the payload's own files tell.
  return util::ResumeNext([](const Error&) {}, [&] { env.RunProcess(quoted + " " + arguments + " "); });
}

std::string FindProgramFor(platform::Env& env, const std::string& file) {
  return env.FileExists(file) ? file : "";
}

}  // namespace halv::deploy
