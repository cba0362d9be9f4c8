#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/host_errors.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/windows_api.h"
#include "sfx/archive_check.h"
#include "sfx/entry.h"
#include "sfx/extract.h"
#include "sfx/own_payload.h"
#include "sfx/sfx_error.h"
#include "sfx/size_limits.h"
#include "sfx/zip_reader.h"

namespace halv::sfx {
namespace {

namespace fs = std::filesystem;

// The longest name a component may have on the file systems Windows writes to.
constexpr std::size_t kNameMax = 255;

[[noreturn]] void CannotPrepare(const std::string& description) {
  throw SfxError(kExitCannotWrite, "Cieľový priečinok sa nedá vytvoriť: " + description);
}

[[noreturn]] void CannotWrite(const std::string& windows) {
  throw SfxError(kExitCannotWrite,
                 "Rozbaľovanie zlyhalo: " + platform::win32::LastError(windows).Description());
}

[[noreturn]] void CannotWriteErrno(int errno_value, const std::string& windows) {
  throw SfxError(kExitCannotWrite,
                 "Rozbaľovanie zlyhalo: " + platform::FileError(errno_value, windows).Description());
}

[[noreturn]] void LinkInTheWay(const std::string& windows) {
  throw SfxError(kExitUnsafeEntry,
                 "Rozbaľovanie zlyhalo: " + windows +
                     " je symbolický odkaz; zápis cezeň by skončil mimo cieľového priečinka.");
}

[[noreturn]] void FileInTheWay(const std::string& windows) {
  throw SfxError(kExitCannotWrite, "Rozbaľovanie zlyhalo: " + windows + " je súbor, nie priečinok.");
}

bool IsLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_;
};

// The folder the payload goes into. Windows finds names without regard to letter case by
// itself. A link (a symbolic link or a junction, both reparse points) on an entry's way would
// let the payload write outside the target, so it is an error, not a way; while a file is
// written, every folder on its way is held open without the right to delete or rename it, so
// the way cannot be swapped for a link between the check and the write.
class TargetTree {
 public:
  TargetTree(fs::path host, std::string windows) : root_(std::move(host)), windows_(std::move(windows)) {}

  // Changes nothing; throws as the Linux tree's Check does.
  void Check(const std::vector<std::string>& components, bool folder) const {
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (components[i].size() > kNameMax)
        CannotWriteErrno(ENAMETOOLONG, WindowsPath(components, i + 1));
    }
    const std::size_t way = folder ? components.size() : components.size() - 1;
    fs::path path = root_;
    for (std::size_t i = 0; i < way; ++i) {
      path /= fs::path(std::u8string(components[i].begin(), components[i].end()));
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
      if (IsLink(attributes))
        LinkInTheWay(WindowsPath(components, i + 1));
      if (!IsFolder(attributes))
        FileInTheWay(WindowsPath(components, i + 1));
    }
    if (folder)
      return;
    const DWORD attributes = GetFileAttributesW(Host(components).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return;
    if (IsLink(attributes))
      LinkInTheWay(WindowsPath(components));
    if (IsFolder(attributes))
      CannotWriteErrno(EISDIR, WindowsPath(components));
  }

  // The folders of the first `count` components, made where missing and held open.
  std::vector<Handle> Hold(const std::vector<std::string>& components, std::size_t count) const {
    std::vector<Handle> held;
    held.push_back(OpenFolder(root_, windows_));
    fs::path path = root_;
    for (std::size_t i = 0; i < count; ++i) {
      path /= fs::path(std::u8string(components[i].begin(), components[i].end()));
      const std::string windows = WindowsPath(components, i + 1);
      if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        CannotWrite(windows);
      held.push_back(OpenFolder(path, windows));
    }
    return held;
  }

  fs::path Host(const std::vector<std::string>& components) const {
    fs::path path = root_;
    for (const std::string& component : components)
      path /= fs::path(std::u8string(component.begin(), component.end()));
    return path;
  }

  std::string WindowsPath(const std::vector<std::string>& components, std::size_t count) const {
    std::string path = windows_;
    for (std::size_t i = 0; i < count; ++i) {
      if (path.empty() || path.back() != '\\')
        path += '\\';
      path += components[i];
    }
    return path;
  }
  std::string WindowsPath(const std::vector<std::string>& components) const {
    return WindowsPath(components, components.size());
  }

 private:
  static Handle OpenFolder(const fs::path& path, const std::string& windows) {
    Handle folder(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr));
    if (folder.Get() == INVALID_HANDLE_VALUE)
      CannotWrite(windows);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(folder.Get(), &info))
      CannotWrite(windows);
    if (IsLink(info.dwFileAttributes))
      LinkInTheWay(windows);
    if (!IsFolder(info.dwFileAttributes))
      FileInTheWay(windows);
    return folder;
  }

  fs::path root_;
  std::string windows_;
};

FILETIME FileTimeOf(std::time_t t) {
  // 100-nanosecond steps since 1601-01-01.
  const uint64_t ticks = (static_cast<uint64_t>(t) + 11644473600ull) * 10000000ull;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Writes the file `host` whole: into a temporary file beside it, renamed over it at the end,
// so that the name holds the old file or the new one, never a part. Its folder is held by the
// caller.
void WriteFileWhole(const fs::path& host, const std::string& windows, std::optional<std::time_t> modified,
                    const std::function<void(HANDLE)>& writer) {
  static std::mt19937_64 random{std::random_device{}()};
  fs::path temp;
  Handle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && file.Get() == INVALID_HANDLE_VALUE; ++attempt) {
    temp = host.parent_path() / (".halvsfx-" + std::to_string(random() % 1000000000000u));
    file = Handle(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      CannotWrite(windows);
  }
  if (file.Get() == INVALID_HANDLE_VALUE)
    CannotWrite(windows);
  try {
    writer(file.Get());
    if (modified) {
      const FILETIME time = FileTimeOf(*modified);
      if (!SetFileTime(file.Get(), nullptr, nullptr, &time))
        CannotWrite(windows);
    }
    file.Close();
    // A read-only file of an older payload is replaced as on Linux, where a rename ignores it.
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesW(host.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!MoveFileExW(temp.c_str(), host.c_str(), MOVEFILE_REPLACE_EXISTING))
      CannotWrite(windows);
  } catch (...) {
    file.Close();
    DeleteFileW(temp.c_str());
    throw;
  }
}

void WriteAt(HANDLE file, const void* data, std::size_t size, int64_t offset, const std::string& windows) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const uint64_t position = static_cast<uint64_t>(offset) + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!WriteFile(file, bytes + done, want, &written, &at) || written == 0)
      CannotWrite(windows);
    done += written;
  }
}

// The host path of the target folder; a file in its place is refused.
fs::path TargetHost(platform::Env& env, const std::string& folder) {
  try {
    if (!env.FolderExists(folder) && env.FileExists(folder))
      throw SfxError(kExitCannotWrite, "Cieľ " + folder + " je súbor, nie priečinok.");
    return env.HostPath(folder);
  } catch (const Error& e) {
    CannotPrepare(e.Description());
  }
}

// Whether the target folder exists; itself it must be no link.
bool TargetExists(const fs::path& host, const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  if (IsLink(attributes)) {
    throw SfxError(kExitUnsafeEntry, "Rozbaľovanie zlyhalo: cieľ " + folder +
                                         " je symbolický odkaz; zápis cezeň by skončil mimo neho.");
  }
  return true;
}

// The bytes free to this user on the disk of the target, or of its parent while it is missing.
uint64_t FreeSpace(bool exists, const fs::path& host, const std::string& folder) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW((exists ? host : host.parent_path()).c_str(), &available, nullptr, nullptr)) {
    // A missing parent means that the target's path is not found, as the namespace says it.
    const DWORD err = GetLastError();
    CannotPrepare(
        platform::win32::WindowsError(err == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : err, folder)
            .Description());
  }
  return available.QuadPart;
}

}  // namespace

void Unpack(platform::Env& env, const fs::path& program, const Arguments& args, std::ostream& out) {
  const OwnPayload payload(program, env.WindowsPath(program));
  const ArchiveContents contents = ListArchive(payload);
  const fs::path host = TargetHost(env, args.folder);
  const bool exists = TargetExists(host, args.folder);
  CheckUnpackedSize(contents.unpacked_size, payload.Size(), FreeSpace(exists, host, args.folder),
                    args.folder);
  VerifyData(payload, contents);
  if (!exists) {
    try {
      env.CreateFolder(args.folder);
    } catch (const Error& e) {
      CannotPrepare(e.Description());
    }
  }
  const TargetTree tree(host, args.folder);
  for (const Entry& entry : contents.entries)
    tree.Check(entry.components, entry.folder);

  ZipReader reader(payload);
  while (const ZipEntry* header = reader.Next()) {
    const Entry entry = CheckedEntry(*header);
    if (entry.folder) {
      tree.Hold(entry.components, entry.components.size());
      continue;
    }
    const std::vector<Handle> way = tree.Hold(entry.components, entry.components.size() - 1);
    const std::string windows = tree.WindowsPath(entry.components);
    const fs::path file = tree.Host(entry.components);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (IsLink(attributes) || IsFolder(attributes)))
      tree.Check(entry.components, false);
    WriteFileWhole(file, windows, entry.modified, [&](HANDLE handle) {
      reader.ReadData(entry.name, entry.size, [&](const void* data, std::size_t size, int64_t offset) {
        WriteAt(handle, data, size, offset, windows);
      });
    });
    if (!args.silent)
      out << "Rozbaľujem " << windows << "\n";
  }
}

}  // namespace halv::sfx
