#pragma once

// What the Windows API reports (GetLastError), turned into the errors the program shows: the
// same Slovak descriptions as on Linux, naming the Windows path.

#include <string>

#include "platform/error.h"

namespace halv::platform::win32 {

// The error for a failed operation on `path` with the system error code `code`.
Error WindowsError(unsigned long code, const std::string& path);
// The same for the calling thread's last error.
Error LastError(const std::string& path);

}  // namespace halv::platform::win32
