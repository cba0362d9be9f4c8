/*
 * Fills the distribution folder in two steps: a plain copy of the upgrade program, then a run of
 * halvpack as a separate process that writes its output beside it. The folder is made first
 * because both steps write into it.
 */
#include "mkdemo/distribution.h"

#include <stdexcept>
#include <string>

#include "mkdemo/demo_layout.h"
#include "mkdemo/namespace_files.h"

namespace halv::mkdemo {
namespace {

// One argument of a Windows command line; host paths hold no quotes.
std::string Quoted(const std::string& argument) {
  return "\"" + argument + "\"";
}

}  // namespace

void WriteDistribution(platform::Env& env, const std::filesystem::path& upgrader,
                       const std::filesystem::path& halvpack, const std::filesystem::path& payload,
                       const std::filesystem::path& windows_extractor) {
  const std::string folder = kDistributionFolder;
  // Drops the trailing backslash, so "C:\HalvUpg\" is passed as "C:\HalvUpg".
  MakeFolders(env, folder.substr(0, folder.size() - 1));
  env.CopyFile(env.WindowsPath(upgrader), folder + "HalvUpgr.exe", true);
  // Only the program itself is named by its Windows path; its arguments are host paths.
  std::string command = Quoted(env.WindowsPath(halvpack)) + " " + Quoted(payload.string()) + " -o " +
                        Quoted(env.HostPath(folder + "HalvXUpg.exe").string());
  if (!windows_extractor.empty())
    command += " --windows " + Quoted(windows_extractor.string());
  const int exit_code = env.RunProcess(command);
  if (exit_code != 0)
    throw std::runtime_error("halvpack skončil s kódom " + std::to_string(exit_code) + ".");
}

}  // namespace halv::mkdemo
