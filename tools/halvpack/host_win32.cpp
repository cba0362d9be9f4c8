#include <stdexcept>

#include "halvpack/host.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/windows_api.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

// FILETIME counts 100 ns steps from 1601-01-01, 11644473600 s before the Unix epoch.
std::time_t UnixTime(const FILETIME& time) {
  const uint64_t ticks = static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return static_cast<std::time_t>(static_cast<int64_t>(ticks / 10000000) - 11644473600LL);
}

}  // namespace

HostEntry LookAt(const fs::path& host) {
  const platform::win32::Look look = platform::win32::LookAt(host);
  if (!look.present)
    throw platform::win32::WindowsError(look.error, Utf8(host));
  HostEntry entry;
  if (look.entry.link)
    entry.kind = HostEntry::kLink;
  else if (!look.entry.exists)
    throw std::runtime_error("Súbor " + Utf8(host) + " sa nedá prečítať.");
  else if (look.entry.folder)
    entry.kind = HostEntry::kFolder;
  entry.permissions = look.entry.folder ? 0755 : look.entry.read_only ? 0444 : 0644;
  entry.modified = UnixTime(look.write_time);
  if (entry.kind == HostEntry::kFile) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(host.c_str(), GetFileExInfoStandard, &data))
      throw platform::win32::LastError(Utf8(host));
    entry.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  }
  return entry;
}

void ReadPieces(const fs::path& host, const Sink& sink) {
  platform::win32::ReadAll(host, Utf8(host), sink);
}

void WriteExecutable(const fs::path& output, const std::function<void(const Sink&)>& fill) {
  const std::string shown = Utf8(output);
  platform::win32::WriteWhole(
      output, shown,
      [&](HANDLE file) {
        fill([&](const char* data, std::size_t size) { platform::win32::WriteAll(file, data, size, shown); });
      },
      false, nullptr, false, platform::win32::Durability::kOnDisk);
}

std::tm ToLocalTime(std::time_t time) {
  std::tm local{};
  ::localtime_s(&local, &time);
  return local;
}

}  // namespace halv::pack
