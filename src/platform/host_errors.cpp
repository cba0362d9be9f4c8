/*
 * Builds the errors that the file code throws, pairing a program error code with a Slovak message
 * that names the path. The small functions serve callers that already know what went wrong.
 * FileError translates an errno value and reuses them, so a refusal by a rule and the same refusal
 * by the host read alike. These functions return the Error and leave the throwing to the caller.
 */
#include "platform/host_errors.h"

#include <cerrno>

namespace halv::platform {

Error SharingViolation(const std::string& path) {
  return Error(kErrPathFileAccess, "Súbor " + path + " práve používa iný proces.");
}

Error AccessDenied(const std::string& path) {
  return Error(kErrPermissionDenied, "Prístup k " + path + " bol odmietnutý.");
}

Error AlreadyExists(const std::string& path) {
  return Error(kErrFileExists, "Súbor " + path + " už existuje.");
}

Error NotFound(const std::string& path) {
  return Error(kErrFileNotFound, "Súbor " + path + " sa nenašiel.");
}

Error PathNotFound(const std::string& path) {
  return Error(kErrPathNotFound, "Cesta " + path + " sa nenašla.");
}

// Has the same code as PathNotFound; only the message differs, speaking of the path to a file.
Error FileFolderNotFound(const std::string& path) {
  return Error(kErrPathNotFound, "Cesta k súboru " + path + " sa nenašla.");
}

// A folder name already taken has the path access code, not the file-exists code of AlreadyExists.
Error FolderTaken(const std::string& path) {
  return Error(kErrPathFileAccess, "Priečinok " + path + " už existuje.");
}

// Takes the errno value as an argument, so a caller that does other work first must save it
// beforehand. Several values share a result: EACCES and EPERM both give AccessDenied.
Error FileError(int errno_value, const std::string& path) {
  switch (errno_value) {
    case ENOENT:
      return NotFound(path);
    // Some part of the path is not a folder, so the path is at fault and not a missing file.
    case ENOTDIR:
      return PathNotFound(path);
    case EACCES:
    case EPERM:
      return AccessDenied(path);
    case EROFS:
      return Error(kErrPermissionDenied, "Na " + path + " nemožno zapisovať: disk je len na čítanie.");
    case EEXIST:
      return AlreadyExists(path);
    case ENOTEMPTY:
      return Error(kErrPathFileAccess, "Priečinok " + path + " nie je prázdny.");
    case EISDIR:
      return Error(kErrPathFileAccess, path + " je priečinok, nie súbor.");
    case EBUSY:
    case ETXTBSY:
    // flock gives EWOULDBLOCK when a lock is held elsewhere and it was told not to wait; ETXTBSY
    // comes from writing to a running program.
    case EWOULDBLOCK:
      return SharingViolation(path);
    case ENOSPC:
#ifdef EDQUOT  // the Windows C runtime has no quota error: a full quota is a full disk there
    case EDQUOT:
#endif
      return Error(kErrDiskFull, "Na disku nie je dosť miesta pre " + path + ".");
    case ELOOP:
      return Error(kErrPathFileAccess,
                   path + " je symbolický odkaz; program cez odkazy nezapisuje ani nemaže.");
    case ENAMETOOLONG:
    case EINVAL:
      return Error(kErrBadFileName, "Názov " + path + " nie je platný.");
    case ENXIO:
    case ENODEV:
      return Error(kErrDeviceUnavailable, "Zariadenie pre " + path + " nie je dostupné.");
    // Any value not listed becomes a general input or output error, so the function has a result
    // for every number.
    default:
      return Error(kErrDeviceIo, "Chyba vstupu alebo výstupu pri práci so súborom " + path + ".");
  }
}

}  // namespace halv::platform
