#pragma once

// The host side of the Windows Env's file operations: a look at a name as the Windows rules need
// it, whole-file reads, and writes that put a complete file in place or leave the old one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/env.h"
#include "platform/file_rules.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::win32 {

// A handle of the Windows API, closed when the object dies.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // False when the system reports that closing failed (a network file system reports its last
  // write failures only there).
  bool Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// What a name is, links on the way followed and the last one not.
struct Look {
  bool present = false;     // the name is there (a link to nothing included)
  unsigned long error = 0;  // the system's reason when it is not
  Entry entry;
  FileId id;  // of what the name reaches, when entry.exists
  FILETIME write_time{};
};
Look LookAt(const std::filesystem::path& host);

// True when some handle, in this process or another, keeps the file from being deleted or
// renamed: a hold, an open database, a running program.
bool IsHeld(const std::filesystem::path& host);

// Opens an existing file for reading, sharing it with every other handle.
Handle OpenToRead(const std::filesystem::path& host, const std::string& path);
// Calls `sink` with the file's contents in pieces; `path` names it in errors.
void ReadAll(const std::filesystem::path& host, const std::string& path,
             const std::function<void(const char*, std::size_t)>& sink);
void WriteAll(HANDLE file, const char* data, std::size_t size, const std::string& path);

// How far a written file must have got when the call returns.
enum class Durability {
  kWhole,   // whole or not at all under its name, whatever happens to the program
  kOnDisk,  // and flushed to the disk, so that it also survives a loss of power
};

// Writes a new file through `writer` beside `host` and renames it into place, so the target
// appears whole or not at all; with `no_replace` an existing target makes it fail. The file gets
// the read-only state and, when given, the modification time. Before the first write of this
// process into a folder, the temporary files that killed runs left there are removed.
void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(HANDLE)>& writer, bool read_only, const FILETIME* write_time,
                bool no_replace, Durability durability);

// Flushes an existing file's contents to the disk.
void FlushToDisk(const std::filesystem::path& host, const std::string& path);

}  // namespace halv::platform::win32
