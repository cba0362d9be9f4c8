#pragma once

// The host-side building blocks of the Env's file operations: whole-file reads that respect
// holds, and writes that put a complete file in place or leave the old one untouched.

#include <sys/stat.h>
#include <time.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace halv::platform {

// Calls `sink` with the file's contents in pieces. A file this process holds is read through
// the hold's descriptor, so no descriptor of it is ever closed here. `path` names it in errors.
void ReadAll(const std::filesystem::path& host, const std::string& path,
             const std::function<void(const char*, std::size_t)>& sink);

// Copies the file's contents to `out`.
void CopyContents(const std::filesystem::path& host, const std::string& path, int out);

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path);

// Writes a new file through `writer` into a hidden temporary file beside `host`, gives it
// `mode` (and `mtime` when given), flushes it to disk and renames it into place, so the target
// appears whole or not at all; with `no_replace` an existing target makes it fail.
void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                bool no_replace);

// Makes a rename inside `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

mode_t CurrentUmask();

// Calls `fn` for every entry of the folder except "." and "..", in the order the file system
// returns them, with the entry's stat (links followed; broken links are skipped).
void ForEachEntry(const std::filesystem::path& folder,
                  const std::function<void(const std::string&, const struct stat&)>& fn);

}  // namespace halv::platform
