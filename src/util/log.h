#pragma once

// The upgrade log of modGlob: a plain-text file for the support staff, to which the program
// appends the errors it swallows, one time-stamped line per call.

#include <string_view>

#include "platform/env.h"

namespace halv::util {

// The fixed place of the log. It is never truncated or rotated: each run appends.
inline constexpr std::string_view kLogPath = "C:\\Upg.log";

// Appends "dd.mm.yyyy hh:nn:ss ... " + `message` + CR LF to the log, in code page 1250, with
// the local time of `env`. The file is opened and closed on every call, so the line is on disk
// when the call returns. A message with line breaks is written as it is (only its first line
// carries the time stamp). Never fails: a log that cannot be written (a read-only drive, a folder
// or a symbolic link in its place, which is never written through) loses the line silently.
void WriteLog(platform::Env& env, std::string_view message) noexcept;

}  // namespace halv::util
