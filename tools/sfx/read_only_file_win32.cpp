/*
 * Opens an existing file for reading on Windows, notes its size once, and then serves byte ranges
 * by absolute offset, so a read does not depend on the one before it. Failed Windows calls and a
 * file that ends too early both surface as SfxError with kExitDamaged.
 */
#include "platform/win32/wide.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/windows_api.h"
#include "sfx/read_only_file.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

[[noreturn]] void Damaged(const std::string& name) {
  throw SfxError(kExitDamaged,
                 "Archív upgradu je poškodený: " + platform::win32::LastError(name).Description());
}

HANDLE Handle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, std::string name)
    : name_(std::move(name)),
      handle_(reinterpret_cast<intptr_t>(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (Handle(handle_) == INVALID_HANDLE_VALUE)
    Damaged(name_);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(handle_), &size)) {
    // The destructor does not run when a constructor throws, so the handle is closed here.
    // CloseHandle may replace the last error, hence the saving and restoring before Damaged
    // describes it.
    const DWORD err = GetLastError();
    CloseHandle(Handle(handle_));
    SetLastError(err);
    Damaged(name_);
  }
  size_ = static_cast<uint64_t>(size.QuadPart);
}

ReadOnlyFile::~ReadOnlyFile() {
  CloseHandle(Handle(handle_));
}

void ReadOnlyFile::ReadAt(void* buffer, std::size_t size, uint64_t offset) const {
  char* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    const uint64_t position = offset + done;
    // OVERLAPPED takes the position in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD got = 0;
    // End of file may be reported as a failure; it is let through so that the got == 0 test below
    // gives the short-file message.
    if (!ReadFile(Handle(handle_), bytes + done, want, &got, &at) && GetLastError() != ERROR_HANDLE_EOF)
      Damaged(name_);
    if (got == 0)
      throw SfxError(kExitDamaged,
                     "Archív upgradu je poškodený: súbor je kratší, ako uvádza jeho záverečný záznam.");
    done += got;
  }
}

}  // namespace halv::sfx
