#include "platform/program_folder.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <system_error>

#include "platform/error.h"

namespace halv::platform {
namespace fs = std::filesystem;

namespace {

// The first argument as the program was given it; the kernel keeps it whatever the toolkit does
// with argv.
std::string StartedAs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string first;
  std::getline(in, first, '\0');
  return first;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

fs::path ProgramFolder() {
  const std::string started = StartedAs();
  if (started.find('/') != std::string::npos) {
    std::error_code ec;
    const fs::path path = fs::absolute(started, ec);
    if (!ec && SameFile(path, "/proc/self/exe"))
      return path.parent_path();
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    throw Error(kErrInternal, "Priečinok programu sa nepodarilo zistiť.");
  return exe.parent_path();
}

}  // namespace halv::platform
