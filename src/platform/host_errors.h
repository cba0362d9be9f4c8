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

}  // namespace halv::platform
