#pragma once

// The demo installation that tools/mkdemo makes, and the real upgrade of it: HalvUpgr.exe /A /X
// in console mode, as an installer starts it.

#include <filesystem>
#include <string>
#include <vector>

#include "support/processes.h"

namespace halv::bench {

// The installation's database folder and the payload's source folder (the templates, UpgD.mdb)
// inside the prefix of a demo.
inline std::filesystem::path DemoData(const std::filesystem::path& prefix) {
  return prefix / "drive_c/KORVEN/Halvora/Data";
}
inline std::filesystem::path DemoPayload(const std::filesystem::path& prefix) {
  return prefix / "payload";
}

// Makes a demo installation with `visits` visits in the new folder `prefix`, with the program
// mkdemo at `mkdemo`; exits the benchmark when it fails.
inline void MakeDemo(const std::filesystem::path& mkdemo, const std::filesystem::path& prefix, long visits) {
  Spawn({"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/null", mkdemo.string(), prefix.string(), "--rows",
         std::to_string(visits)});
}

// A program to start: its arguments and what goes in front of the environment.
struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

// The whole upgrade of the demo in `prefix`, unattended and without a window. Its output, the
// console's progress lines, goes to /dev/null: the speed of a terminal is not what is measured.
inline Command UpgradeCommand(const std::filesystem::path& prefix) {
  return {
      {"/bin/sh", "-c", "exec \"$0\" /A /X > /dev/null", (prefix / "drive_c/HalvUpg/HalvUpgr.exe").string()},
      {"WINEPREFIX=" + prefix.string(), "HALV_UI=console", "DISPLAY="}};
}

}  // namespace halv::bench
