#include "deploy/payload.h"

#include "deploy/ignore_errors.h"
#include "deploy/source_folder.h"
#include "platform/error.h"
#include "util/resume_next.h"

namespace halv::deploy {
namespace {

constexpr const char* kUnchanged = "\r\n\r\nUpgrade sa nevykonal, inštalácia zostala bez zmeny.";

}  // namespace

bool ExtractPayload(const UpgradeState& state, platform::Env& env, ui::Shell& shell) {
  // Named by itself until its folder is known, so that a message can still name it.
  std::string program = kPayloadName;
  const bool extracted = util::ResumeNext(
      [&](const Error& e) {
        shell.MessageBox("Chyba pri dekompresii '" + program + "': " + e.Description() + kUnchanged,
                         ui::kProgramTitle, ui::Buttons::kOkOnly, ui::Icon::kCritical);
      },
      [&] {
        program = env.OwnFolder() + "\\" + program;
        // Whatever an earlier run left here would pass for this run's payload.
        EmptySourceFolder(state, env);
        int exit_code = 0;
        if (!RunAndWait(env, program, "/dir=\"" + state.gsSourceDir + "\" /silent", &exit_code))
          throw Error(kErrProcess, "Program " + program + " sa nepodarilo spustiť.");
        if (exit_code != 0) {
          throw Error(kErrProcess, "Rozbaľovanie skončilo s chybou " + std::to_string(exit_code) +
                                       ": balík je poškodený alebo neúplný.");
        }
        const std::string manifest = state.gsSourceDir + "\\Upg.ini";
        if (!env.FileExists(manifest))
          throw Error(kErrFileNotFound, "Rozbalený balík nemá súbor " + manifest + ".");
      });
  // A partly unpacked payload must not be taken for a whole one by a later step or run.
  if (!extracted)
    IgnoreErrors([&] { EmptySourceFolder(state, env); });
  return extracted;
}

bool RunAndWait(platform::Env& env, const std::string& program, const std::string& arguments,
                int* exit_code) {
  const std::string resolved = FindProgramFor(env, program);
  if (resolved.empty())
    return false;
  const std::string quoted = resolved.find(' ') == std::string::npos ? resolved : "\"" + resolved + "\"";
  int code = 0;
  if (!util::ResumeNext([](const Error&) {}, [&] { code = env.RunProcess(quoted + " " + arguments + " "); }))
    return false;
  if (exit_code != nullptr)
    *exit_code = code;
  return true;
}

std::string FindProgramFor(platform::Env& env, const std::string& file) {
  return env.FileExists(file) ? file : "";
}

}  // namespace halv::deploy
