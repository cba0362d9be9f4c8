#pragma once

// Files in use. A hold is a shared flock on an open descriptor, which other processes see. Inside
// this process every hold of one file shares one descriptor, kept in a table by device and
// inode: the in-use test and reads of a held file go through that table and never open and
// close another descriptor of the file, because closing any descriptor of a file drops every
// POSIX lock the process has on it — including the database engine's own locks.

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/held.h"

namespace halv::platform {

// Takes a shared hold on an existing file; `windows_path` names it in errors.
std::unique_ptr<FileHold> AcquireHold(const std::filesystem::path& host, const std::string& windows_path);

// IsHeld (platform/held.h) for a file whose stat the caller has just taken.
bool IsHeld(const std::filesystem::path& host, const struct stat& st);

// The descriptor of this process's hold on the file, or -1. Read it with pread; never close it.
int HeldDescriptor(const std::filesystem::path& host);
int HeldDescriptor(const struct stat& st);

}  // namespace halv::platform
