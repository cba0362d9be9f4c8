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

// Copies the file's contents, as long as `st` (its stat) says it is, to `out`. A failure to read
// names `path`; a failure to write (a full disk) names `target`, the file being written.
void CopyContents(const std::filesystem::path& host, const std::string& path, const struct stat& st, int out,
                  const std::string& target);

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path);

// How far a written file must have got when the call returns.
enum class Durability {
  kWhole,   // whole or not at all under its name, whatever happens to the program
  kOnDisk,  // and flushed to the disk, so that it also survives a loss of power
};

// Writes a new file through `writer` beside `host` and renames it into place, so the target
// appears whole or not at all; with `no_replace` an existing target makes it fail. The file gets
// `mode` (and `mtime` when given), and the owner and group of `replaced` (the stat of the file
// it takes the place of, as the caller found it just before; nullptr for a new name) or else of
// its folder. `folder` is the stat of that folder when the caller has it (nullptr: it is taken
// here). The rename replaces a link at `host` itself, never what the link reaches. Before the
// first write of this process into a folder, the temporary files that killed runs left there are
// removed.
void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                bool no_replace, Durability durability, const struct stat* replaced,
                const struct stat* folder);

// Gives the file open as `fd` the owner and group of `owner`, as far as this process may (only a
// privileged one can give a file away); `path` names it in errors.
void GiveOwner(int fd, const std::string& path, const struct stat& owner);

// Gives the entry `host` (not followed when it is a link) the owner and group of `like`, as far
// as this process may; `path` names it in errors.
void TakeOwner(const std::filesystem::path& host, const std::string& path, const struct stat& like);

// The stat of the folder that holds `host`; `path` names the file in errors.
struct stat FolderOf(const std::filesystem::path& host, const std::string& path);

// Flushes an existing file's contents to the disk.
void FlushToDisk(const std::filesystem::path& host, const std::string& path);

// Makes a rename inside `folder` durable.
void SyncFolder(const std::filesystem::path& folder);

mode_t CurrentUmask();

// Calls `fn` with the name of every entry of the folder except "." and "..", without looking
// at the entries themselves.
void ForEachName(const std::filesystem::path& folder, const std::function<void(std::string_view)>& fn);

// Calls `fn` for every entry of the folder except "." and "..", in the order the file system
// returns them, with the entry's stat (links followed; broken links are skipped).
void ForEachEntry(const std::filesystem::path& folder,
                  const std::function<void(const std::string&, const struct stat&)>& fn);

}  // namespace halv::platform
