#pragma once

// The ODBC API: unixODBC's on Linux, the system's own (odbc32) on Windows, whose headers are
// written against the Windows types and so need the Windows API before them.

#ifdef _WIN32
#include "platform/win32/windows_api.h"
#endif

#include <sql.h>
#include <sqlext.h>
