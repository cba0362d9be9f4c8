#pragma once

// The host-side building blocks of the Env's file operations: whole-file reads that respect
// holds, and writes that put a complete file in place or leave the old one untouched.

#include <sys/stat.h>
#include <time.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace halv::platform {

// Calls `sink` with the file's contents in pieces. A file this process holds is read through
// the hold's descriptor, so no descriptor of it is ever closed here. `path` names it in errors.
void ReadAll(const std::filesystem::path& host, const std::string& path,
             const std::function<void(const char*, std::size_t)>& sink);

// Copies the file's contents, as long as `st` (its stat) says it is, to `out`.
void CopyContents(const std::filesystem::path& host, const std::string& path, const struct stat& st, int out);

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path);

// How far a written file must have got when the call returns.
enum class Durability {
  kWhole,   // whole or not at all under its name, whatever happens to the program
  kOnDisk,  // and flushed to the disk, so that it also survives a loss of power
};

// Writes a new file through `writer` into a hidden temporary file beside `host`, gives it
// `mode` (and `mtime` when given) and renames it into place, so the target appears whole or not
// at all; with `no_replace` an existing target makes it fail. `target_exists` is what the caller
// found just before.

void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                bool no_replace, Durability durability, bool target_exists);

// Flushes an existing file's contents to the disk.
void FlushToDisk(const std::filesystem::path& host, const std::string& path);

// Makes a rename inside `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

mode_t CurrentUmask();

// Calls `fn` for every entry of the folder except "." and "..", in the order the file system
// returns them, with the entry's stat (links followed; broken links are skipped).
// Calls `fn` with the name of every entry of the folder except "." and "..", without looking
// at the entries themselves.
void ForEachName(const std::filesystem::path& folder, const std::function<void(std::string_view)>& fn);

void ForEachEntry(const std::filesystem::path& folder,

                  const std::function<void(const std::string&, const struct stat&)>& fn);

}  // namespace halv::platform
