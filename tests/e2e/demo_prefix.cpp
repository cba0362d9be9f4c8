/*
 * Builds a throwaway Windows drive under a unique temporary folder, runs programs on it and
 * captures its content for comparison. The constructor has the demo tool fill the prefix, and the
 * destructor removes the parent folder, scratch included. Run() sets the display variables in the
 * test process itself, so they stay set after the call.
 */
#include "demo_prefix.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halv::testing {
namespace fs = std::filesystem;

DemoPrefix::DemoPrefix() {
  std::string templ = (fs::temp_directory_path() / "halv-demo-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("mkdtemp");
  scratch_ = fs::path(templ) / "scratch";
  prefix_ = fs::path(templ) / "prefix";
  fs::create_directory(scratch_);
  const Outcome made = RunProgram({HALV_MKDEMO, prefix_.string(), "--rows", "20"}, templ);
  if (made.exit_code != 0)
    throw std::runtime_error("mkdemo: " + made.err);
}

DemoPrefix::~DemoPrefix() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(prefix_.parent_path(), ec);
}

Outcome DemoPrefix::Run(const std::vector<std::string>& argv, const std::string& input) const {
  ::setenv("HALV_UI", "console", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  return RunProgram(argv, prefix_, input);
}

std::map<std::string, std::string> DemoPrefix::DriveC() const {
  std::map<std::string, std::string> entries;
  const fs::path drive = prefix_ / "drive_c";
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(drive)) {
    const std::string name = e.path().lexically_relative(drive).string();
    // Links are tested first because is_regular_file() follows them and would record the target's
    // bytes.
    if (e.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entries[name] = bytes.str();
    } else {
      entries[name] = "folder";
    }
  }
  return entries;
}

}  // namespace halv::testing
