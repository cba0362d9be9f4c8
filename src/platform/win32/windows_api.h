#pragma once

// The one header that brings in the Windows API. <windows.h> defines many of its functions as
// macros that pick the narrow or wide variant (CopyFile is CopyFileA or CopyFileW), and those
// macros would rename the program's own methods of the same documented names wherever this header
// is seen. They are undefined here: the program calls the wide functions by their full names
// (CopyFileW, DeleteFileW, ...), so it needs none of them. Nothing outside platform/ and ui/win32/
// includes this header.

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef FindFirstFile
#undef GetCurrentTime
#undef GetFileAttributes
#undef GetPrivateProfileString
#undef GetProfileString
#undef MessageBox
#undef MoveFile
#undef RegQueryValueEx
#undef ReplaceFile
#undef ReplaceText
#undef SetFileAttributes
#undef WritePrivateProfileString
#undef WriteProfileString
#undef Yield
