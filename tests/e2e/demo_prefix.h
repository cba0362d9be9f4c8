#pragma once

// A demo installation and its distribution folder (C:\HalvUpg: HalvUpgr.exe beside HalvXUpg.exe)
// in a fresh Windows namespace, made by the real mkdemo, and the real program run on it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/run_program.h"

namespace halv::testing {

class DemoPrefix {
 public:
  DemoPrefix();
  ~DemoPrefix();
  DemoPrefix(const DemoPrefix&) = delete;
  DemoPrefix& operator=(const DemoPrefix&) = delete;

  // A folder of its own beside the namespace, removed with it.
  const std::filesystem::path& Scratch() const { return scratch_; }
  const std::filesystem::path& Prefix() const { return prefix_; }
  std::filesystem::path Distribution() const { return prefix_ / "drive_c/HalvUpg"; }
  std::filesystem::path Install() const { return prefix_ / "drive_c/KORVEN/Halvora"; }

  // Runs `argv` in the namespace, without a display, through the console front-end.
  Outcome Run(const std::vector<std::string>& argv, const std::string& input = "") const;
  // Every file, folder and link of drive C (the installation, the distribution folder, the log):
  // a file by its bytes, a link by its target.
  std::map<std::string, std::string> DriveC() const;

 private:
  std::filesystem::path scratch_;
  std::filesystem::path prefix_;
};

}  // namespace halv::testing
