#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "halvpack/host.h"
#include "platform/host_files.h"

namespace halv::pack {
namespace fs = std::filesystem;

HostEntry LookAt(const fs::path& host) {
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0)
    throw std::runtime_error("Súbor " + Utf8(host) + " sa nedá prečítať (" + std::strerror(errno) + ").");
  HostEntry entry;
  if (S_ISLNK(st.st_mode))
    entry.kind = HostEntry::kLink;
  else if (S_ISDIR(st.st_mode))
    entry.kind = HostEntry::kFolder;
  else if (!S_ISREG(st.st_mode))
    entry.kind = HostEntry::kOther;
  entry.permissions = st.st_mode & 0777;
  entry.modified = st.st_mtim.tv_sec;
  entry.size = static_cast<uint64_t>(st.st_size);
  return entry;
}

void ReadPieces(const fs::path& host, const Sink& sink) {
  platform::ReadAll(host, Utf8(host), sink);
}

void WriteExecutable(const fs::path& output, const std::function<void(const Sink&)>& fill) {
  const std::string shown = Utf8(output);
  // A file that is replaced passes its owner on to the new one, as a rewrite in place would.
  struct stat replaced {};
  const bool replaces = ::lstat(output.c_str(), &replaced) == 0;
  platform::WriteWhole(
      output, shown,
      [&](int fd) {
        fill([&](const char* data, std::size_t size) { platform::WriteAll(fd, data, size, shown); });
      },
      0777 & ~platform::CurrentUmask(), nullptr, false, platform::Durability::kOnDisk,
      replaces ? &replaced : nullptr, nullptr);
}

std::tm ToLocalTime(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  return local;
}

}  // namespace halv::pack
