#pragma once

// The wide (UTF-16) strings of the Windows API and the UTF-8 strings of the program.

#include <string>
#include <string_view>

namespace halv::platform::win32 {

// Malformed input becomes U+FFFD, as the system converts it, so every input gives a result.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace halv::platform::win32
