#include "platform/win32/win32_files.h"

#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include "platform/held.h"
#include "platform/host_errors.h"
#include "platform/win32/win32_errors.h"

namespace halv::platform::win32 {
namespace fs = std::filesystem;

namespace {

constexpr DWORD kChunk = 1 << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// What every temporary name starts with; the rest is random. Hidden by its name, as on Linux.
constexpr std::wstring_view kTemporaryPrefix = L".halv-tmp-";

Handle Open(const fs::path& host, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return Handle(::CreateFileW(host.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

bool IsLinkTag(DWORD attributes, DWORD tag) {
  // Other reparse points (deduplicated or cloud files) are ordinary files to whoever reads them.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Sets the attributes (and, when given, the modification time) of an open file; zero times are
// left as they are.
bool SetBasicInfo(HANDLE file, DWORD attributes, const FILETIME* write_time) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes;
  if (write_time != nullptr) {
    info.LastWriteTime.LowPart = write_time->dwLowDateTime;
    info.LastWriteTime.HighPart = static_cast<LONG>(write_time->dwHighDateTime);
  }
  return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

// Removes the temporary files of `folder` that no live writer has open, the first time this
// process writes there. A writer keeps its temporary file open without sharing its deletion
// until it renames it, so one that opens exclusively belongs to nobody: a killed run left it.
// A leftover that cannot be removed costs space, not correctness.
void SweepTemporaries(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<std::wstring> swept;
  {
    std::lock_guard lock(mutex);
    if (!swept.insert(folder.wstring()).second)
      return;
  }
  WIN32_FIND_DATAW found{};
  const fs::path pattern = folder / (std::wstring(kTemporaryPrefix) + L"*");
  HANDLE find =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE)
    return;
  do {
    // A link of that name is nothing a writer left, and what it reaches is not ours.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      continue;
    Handle left = Open(folder / found.cFileName, DELETE | FILE_WRITE_ATTRIBUTES, 0, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT);
    if (!left.Valid())
      continue;
    // A leftover may already carry the read-only state of the file it was to become.
    SetBasicInfo(left.Get(), FILE_ATTRIBUTE_NORMAL, nullptr);
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(left.Get(), FileDispositionInfo, &dispose, sizeof dispose);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

std::wstring RandomTail() {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
  std::wstring tail;
  for (int i = 0; i < 6; ++i)
    tail += kLetters[pick(random)];
  return tail;
}

}  // namespace

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

bool Handle::Close() {
  if (!Valid())
    return true;
  const bool closed = ::CloseHandle(handle_) != 0;
  handle_ = INVALID_HANDLE_VALUE;
  return closed;
}

Look LookAt(const fs::path& host) {
  Look look;
  // Attributes only, shared with everyone: a look never stands in the way of another handle.
  Handle own = Open(host, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (!own.Valid()) {
    look.error = ::GetLastError();
    return look;
  }
  look.present = true;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(own.Get(), FileAttributeTagInfo, &tag, sizeof tag))
    tag.FileAttributes = ::GetFileAttributesW(host.c_str());
  look.entry.link = IsLinkTag(tag.FileAttributes, tag.ReparseTag);
  const std::u8string name = host.filename().u8string();
  look.entry.hidden = (tag.FileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 ||
                      IsHiddenName(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  Handle reached =
      look.entry.link ? Open(host, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)
                      : std::move(own);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!reached.Valid() || !::GetFileInformationByHandle(reached.Get(), &info))
    return look;
  look.entry.exists = true;
  look.entry.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  look.entry.read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  look.id = {info.dwVolumeSerialNumber,
             static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  look.write_time = info.ftLastWriteTime;
  return look;
}

bool IsHeld(const fs::path& host) {
  // Deleting needs every other handle to share deletion; holds, open databases and running
  // programs do not, so asking for the right to delete tells whether one of them is there.
  Handle probe = Open(host, DELETE, kShareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  return !probe.Valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

Handle OpenToRead(const fs::path& host, const std::string& path) {
  Handle file = Open(host, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file.Valid())
    throw LastError(path);
  return file;
}

void ReadAll(const fs::path& host, const std::string& path,
             const std::function<void(const char*, std::size_t)>& sink) {
  const Handle file = OpenToRead(host, path);
  // Not zero-filled: every byte handed on was read first.
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.Get(), buffer.get(), kChunk, &n, nullptr))
      throw LastError(path);
    if (n == 0)
      return;
    sink(buffer.get(), n);
  }
}

void WriteAll(HANDLE file, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    const DWORD piece = size > kChunk ? kChunk : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!::WriteFile(file, data, piece, &n, nullptr))
      throw LastError(path);
    data += n;
    size -= n;
  }
}

void WriteWhole(const fs::path& host, const std::string& path, const std::function<void(HANDLE)>& writer,
                bool read_only, const FILETIME* write_time, bool no_replace, Durability durability) {
  const fs::path folder = host.parent_path();
  SweepTemporaries(folder);
  fs::path temp;
  Handle out;
  for (int attempt = 0; attempt < 100 && !out.Valid(); ++attempt) {
    temp = folder / (std::wstring(kTemporaryPrefix) + RandomTail());
    // Deletion is not shared: a sweep of another process leaves the file alone while it is open.
    out = Open(temp, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    const DWORD err = out.Valid() ? ERROR_SUCCESS : ::GetLastError();
    if (err == ERROR_PATH_NOT_FOUND)
      throw FileFolderNotFound(path);
    if (err != ERROR_SUCCESS && err != ERROR_FILE_EXISTS)
      throw WindowsError(err, path);
  }
  if (!out.Valid())
    throw AlreadyExists(path);
  try {
    writer(out.Get());
    if (durability == Durability::kOnDisk && !::FlushFileBuffers(out.Get()))
      throw LastError(path);
    if ((read_only || write_time != nullptr) &&
        !SetBasicInfo(out.Get(), read_only ? FILE_ATTRIBUTE_READONLY : 0, write_time)) {
      throw LastError(path);
    }
    if (!out.Close())
      throw LastError(path);
  } catch (...) {
    out.Close();
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    throw;
  }
  // Closed before its rename, so for that instant a sweep of another process could take it; the
  // rename then fails and says so.
  const DWORD flags = (no_replace ? 0 : MOVEFILE_REPLACE_EXISTING) |
                      (durability == Durability::kOnDisk ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExW(temp.c_str(), host.c_str(), flags)) {
    const DWORD err = ::GetLastError();
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    throw err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? AlreadyExists(path)
                                                                  : WindowsError(err, path);
  }
}

void FlushToDisk(const fs::path& host, const std::string& path) {
  // Only a handle that may write can flush. A read-only file (a copy of a read-only source, just
  // made) loses that state for the moment of the flush and gets it back.
  Handle file = Open(host, GENERIC_WRITE, kShareAll, OPEN_EXISTING, 0);
  DWORD err = file.Valid() ? ERROR_SUCCESS : ::GetLastError();
  const DWORD attributes = err == ERROR_ACCESS_DENIED ? ::GetFileAttributesW(host.c_str()) : 0;
  const bool read_only = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                         ::SetFileAttributesW(host.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (read_only) {
    file = Open(host, GENERIC_WRITE, kShareAll, OPEN_EXISTING, 0);
    err = file.Valid() ? ERROR_SUCCESS : ::GetLastError();
  }
  if (file.Valid() && !::FlushFileBuffers(file.Get()))
    err = ::GetLastError();
  file.Close();
  if (read_only)
    ::SetFileAttributesW(host.c_str(), attributes);
  if (err != ERROR_SUCCESS)
    throw WindowsError(err, path);
}

}  // namespace halv::platform::win32

namespace halv::platform {

bool IsHeld(const std::filesystem::path& host) {
  return win32::IsHeld(host);
}

}  // namespace halv::platform
