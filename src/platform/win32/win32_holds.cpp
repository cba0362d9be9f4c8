#include "platform/win32/win32_holds.h"

#include <cerrno>
#include <utility>

#include "platform/host_errors.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

namespace halv::platform::win32 {
namespace {

class Hold final : public FileHold {
 public:
  Hold(std::filesystem::path host, Handle handle) : host_(std::move(host)), handle_(std::move(handle)) {}
  const std::filesystem::path& HostPath() const override { return host_; }

 private:
  std::filesystem::path host_;
  Handle handle_;
};

bool SetDeleteOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

bool DeletePending(HANDLE file) {
  FILE_STANDARD_INFO info{};
  return ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) && info.DeletePending;
}

class Lock final : public FileLock {
 public:
  explicit Lock(Handle handle) : handle_(std::move(handle)) {}
  ~Lock() override {
    // Marked for deletion while still locked, so that no one locks a name about to vanish: one
    // that opened the file just before finds, once it has the lock, that the file is going, and
    // takes the name anew (see TryLock).
    SetDeleteOnClose(handle_.Get());
  }

 private:
  Handle handle_;
};

}  // namespace

std::unique_ptr<FileHold> AcquireHold(const std::filesystem::path& host, const std::string& path) {
  Handle file(::CreateFileW(host.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  if (!file.Valid())
    throw LastError(path);
  return std::make_unique<Hold>(host, std::move(file));
}

std::unique_ptr<FileLock> TryLock(const std::filesystem::path& host, const std::string& path) {
  // A name whose file is being deleted cannot be opened until its last handle closes, which a
  // holder that lets go does at once: such a refusal is waited out a little before it counts.
  int refusals = 0;
  for (;;) {
    Handle file(::CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_ACCESS_DENIED && ++refusals < 50) {
        ::Sleep(2);
        continue;
      }
      throw WindowsError(err, path);
    }
    // Opened as the name itself: a link there is refused, never followed.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      throw FileError(ELOOP, path);
    }
    OVERLAPPED at{};
    if (!::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
        return nullptr;
      throw WindowsError(err, path);
    }
    if (!DeletePending(file.Get()))
      return std::make_unique<Lock>(std::move(file));
    // The holder before let go between the open and the lock: this lock is on a file that goes.
  }
}

}  // namespace halv::platform::win32
