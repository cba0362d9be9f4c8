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
    // Marked for deletion while still held, so that the name goes with the lock: no one else can
    // open the file for the lock before the handle closes.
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
    // The handle is the lock: it shares everything but deletion, which it asks for itself, so no
    // second handle of that kind opens while it lives, and no one deletes or renames the file,
    // as no one does a held file.
    Handle file(::CreateFileW(host.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_SHARING_VIOLATION)
        return nullptr;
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
    if (!DeletePending(file.Get()))
      return std::make_unique<Lock>(std::move(file));
    // The holder before let go while a reader still had the file open: it goes when the reader
    // closes it, and the name is taken anew.
  }
}

}  // namespace halv::platform::win32
