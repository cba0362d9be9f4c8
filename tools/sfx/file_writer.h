#pragma once

// Writing unpacked files so that a file under its real name is always whole.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace halv::sfx {

// Writes the file `name` of the open folder `folder` through `writer` (which gets the
// descriptor): into a hidden temporary file beside it, which gets `mode` and the modification
// time, then renamed over `name`, so a crash or kill at any moment leaves the old file or the
// new one under that name, never a part. Only the folder's descriptor is used, never a path,
// so nothing is written anywhere else. There is no fsync: the payload folder is scratch that
// every upgrade unpacks anew, and what the following steps need is a whole file, not a
// durable one. On any failure the temporary file is removed; a write failure is
// SfxError(kExitCannotWrite) naming `windows_path`, and whatever `writer` throws passes
// through.
void WriteFileWhole(int folder, const std::string& name, const std::string& windows_path, mode_t mode,
                    std::optional<std::time_t> modified, const std::function<void(int)>& writer);

// Writes all of `data` at `offset` of `fd`; SfxError(kExitCannotWrite) naming `windows_path`.
void WriteAt(int fd, const void* data, std::size_t size, int64_t offset, const std::string& windows_path);

// SfxError(kExitCannotWrite) for a failed operation on `windows_path` with the host's errno.
[[noreturn]] void CannotWrite(int errno_value, const std::string& windows_path);

}  // namespace halv::sfx
