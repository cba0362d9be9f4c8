#pragma once

// The file and folder operations of the scripting file-system object that the upgrade uses, on
// the Env. A source (or what to delete) may hold the file system's wildcards "*" and "?" in its
// last component ("C:\x\Lib\*", "C:\x\*.dll"); then every matching normal file, or every matching
// subfolder, is the subject, in the order the file system lists them. As the scripting object
// does, each operation stops at the first failure and raises it; what was done before stays done.
// Hidden entries (a name starting with ".") are not listed and so never matched. A symbolic link
// is never followed: a delete removes the link itself, and a copy refuses a link in what it
// copies or where it copies to.

#include <string>

#include "platform/env.h"

namespace halv::deploy {

class FileSystemObject {
 public:
  explicit FileSystemObject(platform::Env& env) : env_(env) {}
  FileSystemObject(const FileSystemObject&) = delete;
  FileSystemObject& operator=(const FileSystemObject&) = delete;

  // Copies the file or the matching files. With wildcards, or when `destination` ends in "\",
  // `destination` is an existing folder that receives them under their names; otherwise it is
  // the new file's path. An existing target is replaced only with `overwrite`, and never when it
  // is read-only. Fails when nothing matches or the destination folder is missing.
  void CopyFile(const std::string& source, const std::string& destination, bool overwrite = true);

  // Copies the folder or the matching folders with everything below them. With wildcards, or
  // when `destination` ends in "\", `destination` is an existing folder that receives them under
  // their names; otherwise it is the copy's path (its parent must exist). An existing folder is
  // merged into; its existing files are replaced only with `overwrite`. Fails when nothing
  // matches.
  void CopyFolder(const std::string& source, const std::string& destination, bool overwrite = true);

  // Deletes the file or the matching files. A read-only file is deleted only with `force`.
  // Fails when nothing matches.
  void DeleteFile(const std::string& path, bool force = false);

  // Deletes the folder or the matching folders with everything below them. A read-only file
  // inside is deleted only with `force`; without it the deletion stops there. Fails when nothing
  // matches.
  void DeleteFolder(const std::string& path, bool force = false);

 private:
  void CopyOneFile(const std::string& source, const std::string& target, bool overwrite);
  void CopyTree(const std::string& source, const std::string& target, bool overwrite);
  void DeleteOneFile(const std::string& path, bool force);
  void DeleteTree(const std::string& folder, bool force);

  platform::Env& env_;
};

}  // namespace halv::deploy
