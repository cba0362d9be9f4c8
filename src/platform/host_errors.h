#pragma once

// Turns what the host reports into the errors the program shows: a Slovak description that
// names the Windows path, never a bare errno.

#include <string>

#include "platform/error.h"

namespace halv::platform {

// The error for a failed operation on `path` (a Windows path) with the host's errno.
Error FileError(int errno_value, const std::string& path);

// The Windows rules that the host does not enforce by itself.
Error SharingViolation(const std::string& path);
Error AccessDenied(const std::string& path);
Error AlreadyExists(const std::string& path);
Error NotFound(const std::string& path);
// A folder on the way to `path` does not exist.
Error PathNotFound(const std::string& path);
// The folder that a file is to be written into does not exist.
Error FileFolderNotFound(const std::string& path);
// A folder cannot be made where a folder of that name already is.
Error FolderTaken(const std::string& path);

}  // namespace halv::platform
