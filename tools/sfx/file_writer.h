#pragma once

// Writing unpacked files so that a file under its real name is always whole.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace halv::sfx {

// Writes a file through `writer` (which gets the descriptor) into a hidden temporary file
// beside `host`, gives it `mode` and the modification time, and renames it over `host`, so a
// crash or kill at any moment leaves the old file or the new one under that name, never a
// part. There is no fsync: the payload folder is scratch that every upgrade unpacks anew, and
// what the following steps need is a whole file, not a durable one. On any failure the
// temporary file is removed; a write failure is SfxError(kExitCannotWrite) naming
// `windows_path`, and whatever `writer` throws passes through.
void WriteFileWhole(const std::filesystem::path& host, const std::string& windows_path, mode_t mode,
                    std::optional<std::time_t> modified, const std::function<void(int)>& writer);

// Writes all of `data` at `offset` of `fd`; SfxError(kExitCannotWrite) naming `windows_path`.
void WriteAt(int fd, const void* data, std::size_t size, int64_t offset, const std::string& windows_path);

// SfxError(kExitCannotWrite) for a failed operation on `windows_path` with the host's errno.
[[noreturn]] void CannotWrite(int errno_value, const std::string& windows_path);

}  // namespace halv::sfx
