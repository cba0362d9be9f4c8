/*
 * Turns Windows error codes into the Error values the program throws for files. Each code is first
 * mapped to an errno number, and FileError then combines that number with the path.
 */
#include "platform/win32/win32_errors.h"

#include <cerrno>

#include "platform/host_errors.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::win32 {
namespace {

// The C library's number for a system error code, so that one table of texts serves both systems.
int ErrnoOf(unsigned long code) {
  // Codes that call for the same answer share a number: a sharing violation and a lock violation
  // both give EBUSY. A missing file (ENOENT) stays distinct from a missing folder on the way to it
  // (ENOTDIR).
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_INVALID_DRIVE:
      return ENODEV;
    // Codes not listed, such as ERROR_NOT_SAME_DEVICE, end as a general input/output error.
    default:
      return EIO;
  }
}

}  // namespace

Error WindowsError(unsigned long code, const std::string& path) {
  return FileError(ErrnoOf(code), path);
}

// Call this straight after the failed system call, since another call in between may change the
// thread's last error.
Error LastError(const std::string& path) {
  return WindowsError(::GetLastError(), path);
}

}  // namespace halv::platform::win32
