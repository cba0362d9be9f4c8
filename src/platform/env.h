#pragma once

// The one interface through which the program reaches the operating system. Every path is a
// Windows path ("C:\KORVEN\Halvora\Data\Halvora.mdb", "\\server\share\x"); the implementation
// maps it onto the host (see WinNamespace). Every failure is a halv::Error with a Slovak
// description that names the path. Implementations enforce the Windows rules themselves, also
// for a process that runs as root: a read-only file cannot be deleted or overwritten, a hidden
// file cannot be overwritten, a rename never replaces an existing name, and a file that some
// handle holds (FileHold) cannot be deleted, renamed or overwritten. Nothing that writes or
// deletes a name goes through a symbolic link at that name: a delete takes the link itself, a
// write there is refused. A file written in place of another keeps that one's owner, group and
// mode; a new entry gets its folder's owner and group.
//
// Env is not copyable. EnvWrapper forwards every call, so a test overrides only what it needs
// (a failing copy, a fixed clock).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace halv::platform {

// File attribute bits, with the values of the Windows API.
enum Attribute : uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrReparsePoint = 0x400,  // a symbolic link (on Windows also a junction)
};

// Which file a path reaches, whatever its spelling ("..", ".", another drive or share onto the
// same folder, a link): two paths reach the same file exactly when their identities are equal.
struct FileId {
  uint64_t device = 0;
  uint64_t file = 0;
  bool operator==(const FileId&) const = default;
};

// Local wall-clock time, to the second.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A shared hold on a file, as an open database has. While it lives, the file cannot be
// deleted, renamed or overwritten through any Env, in this process or another; reading and
// copying from it still work. Releasing it (destruction) ends the hold.
class FileHold {
 public:
  virtual ~FileHold() = default;
  FileHold() = default;
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  // The host path of the held file, for code below the Windows namespace (the database engine).
  virtual const std::filesystem::path& HostPath() const = 0;
};

// The lock of a lock file, which one holder at a time has, in this process or another. Releasing
// it (destruction) removes the file; when the process dies first, the kernel drops the lock and
// the file left behind locks nothing.
class FileLock {
 public:
  virtual ~FileLock() = default;
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
};

class Env {
 public:
  Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  virtual ~Env() = default;

  // --- the namespace ---------------------------------------------------------------------
  // The host path of a Windows path, every existing component found without regard to case.
  // Throws for a path that names no drive of the namespace.
  virtual std::filesystem::path HostPath(const std::string& path) = 0;
  // The Windows path of a host path (longest drive root; anything else under "Z:\").
  virtual std::string WindowsPath(const std::filesystem::path& host) = 0;

  // --- queries (never throw) ---------------------------------------------------------------
  // True when a file (not a folder) of that path exists.
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  // The attribute bits of a file or folder; throws when it does not exist. A symbolic link has
  // kAttrReparsePoint and the attributes of what it reaches (a link to nothing: kAttrArchive).
  virtual uint32_t GetFileAttributes(const std::string& path) = 0;
  // The identity of the file or folder the path reaches, links followed; throws when it does not
  // exist.
  virtual FileId FileIdentity(const std::string& path) = 0;

  // --- changes -----------------------------------------------------------------------------
  // Read-only is the only attribute that can be set or cleared; kAttrArchive or kAttrNormal
  // alone makes the file writable. Hidden follows the name ("." in front) and cannot change. Folders
  // and links have no read-only state: for them it does nothing.
  virtual void SetFileAttributes(const std::string& path, uint32_t attributes) = 0;
  // Copies contents, read-only state and modification time. The target appears whole or not at
  // all, whenever the program stops; like the system's copy it is not flushed to the disk (what
  // must survive a loss of power goes in place through ReplaceFile). A replaced target keeps its
  // owner, group and mode, taking only the source's read-only state. Fails when the target exists
  // and `fail_if_exists`, or is read-only, hidden, held or a symbolic link; a full disk names the
  // target.
  virtual void CopyFile(const std::string& source, const std::string& target, bool fail_if_exists) = 0;
  // Flushes an existing file's contents to the disk, so that they survive a loss of power.
  virtual void FlushFile(const std::string& path) = 0;
  // Fails for a read-only or held file and for a missing one. A symbolic link is deleted as the
  // link, whatever it reaches, unless it reaches a folder: that one goes by RemoveFolder.
  virtual void DeleteFile(const std::string& path) = 0;
  // Renames a file or folder; fails when `target` exists or `source` is held.
  virtual void MoveFile(const std::string& source, const std::string& target) = 0;
  // Puts `replacement` in place of `target` in one atomic step (the target need not exist), its
  // contents flushed to the disk first, with the target's owner, group and mode (its folder's owner
  // and group for a new name); fails when either is held or a symbolic link, or the target is
  // read-only.
  virtual void ReplaceFile(const std::string& target, const std::string& replacement) = 0;
  // Creates one folder, with its parent's owner and group; the parent must exist. Fails when the
  // name exists.
  virtual void CreateFolder(const std::string& path) = 0;
  // Removes an empty folder, or a symbolic link to a folder as the link, never what it reaches.
  virtual void RemoveFolder(const std::string& path) = 0;

  // Names (not paths) of the normal files, or of the subfolders, of `folder` that match the
  // file system's wildcard `pattern` ("*", "?", "*.*" is every name), in the order the file
  // system returns them. A missing folder gives an empty list.
  virtual std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) = 0;
  virtual std::vector<std::string> ListFolders(const std::string& folder, const std::string& pattern) = 0;

  // --- contents ----------------------------------------------------------------------------
  virtual std::string ReadFile(const std::string& path) = 0;
  // Writes the whole file (whole or not at all), under the same rules as CopyFile onto it.
  virtual void WriteFile(const std::string& path, const std::string& bytes) = 0;
  // Appends to the file, creating it when missing; the bytes are on disk when the call returns.
  // Fails, as a write onto it does, for a symbolic link there.
  virtual void AppendFile(const std::string& path, const std::string& bytes) = 0;
  // Takes a shared hold on an existing file (see FileHold).
  virtual std::unique_ptr<FileHold> HoldFile(const std::string& path) = 0;
  // Takes the lock of a lock file (see FileLock), creating the file when missing and never
  // following a link in its place; nullptr when another holder has it.
  virtual std::unique_ptr<FileLock> TryLockFile(const std::string& path) = 0;

  // --- the process and the machine ---------------------------------------------------------
  // The folder the program was started from, without a trailing backslash (see ProgramFolder).
  virtual std::string OwnFolder() = 0;
  // The system folder, with a trailing backslash ("C:\windows\system32\").
  virtual std::string SystemFolder() = 0;
  // Runs a program from one Windows command line (split by the Windows rules, program path
  // mapped), with the standard streams inherited, waits without limit, returns its exit code.
  virtual int RunProcess(const std::string& command_line) = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  virtual LocalTime Now() = 0;
  // The host name in capitals.
  virtual std::string HostName() = 0;

  // --- settings ----------------------------------------------------------------------------
  // GetPrivateProfileString: the value of `key` in `section` of an INI file (code page 1250 on
  // disk), at most `max_chars` characters; `fallback` when file, section or key is missing.
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& fallback, std::size_t max_chars,
                                       const std::string& file) = 0;
  // The values of many keys of one section, each as GetProfileString gives it. An Env may look at
  // the file once for all of them; this one asks GetProfileString for each.
  virtual std::vector<std::string> GetProfileStrings(const std::string& section,
                                                     const std::vector<std::string>& keys,
                                                     const std::string& fallback, std::size_t max_chars,
                                                     const std::string& file) {
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const std::string& key : keys)
      values.push_back(GetProfileString(section, key, fallback, max_chars, file));
    return values;
  }

  // WritePrivateProfileString: sets the value, creating file and section when missing and
  // keeping every other byte of the file.
  virtual void WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file) = 0;
  // A registry value from the Wine registry files of the root.
  struct RegistryValue {
    enum Type : uint32_t { kNone = 0, kString = 1, kExpandString = 2, kBinary = 3, kDword = 4 } type = kNone;
    std::string text;     // kString and kExpandString
    uint32_t number = 0;  // kDword
  };
  // Returns 0 and the value, or a non-zero code (2, not found) with `value` untouched.
  virtual long QueryRegistryValue(uint32_t hive, const std::string& key, const std::string& name,
                                  RegistryValue& value) = 0;
};

// The real Env on the namespace rooted at $WINEPREFIX (default ~/.wine).
Env& DefaultEnv();
// A real Env on the namespace rooted at `root`, for tests and tools.
std::unique_ptr<Env> NewHostEnv(const std::filesystem::path& root);

// Forwards every call to another Env, except the batch settings read: that one goes through this
// wrapper's GetProfileString, so a wrapper that overrides it sees every key.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}
  Env& Target() const { return target_; }

  std::filesystem::path HostPath(const std::string& p) override { return target_.HostPath(p); }
  std::string WindowsPath(const std::filesystem::path& h) override { return target_.WindowsPath(h); }
  bool FileExists(const std::string& p) override { return target_.FileExists(p); }
  bool FolderExists(const std::string& p) override { return target_.FolderExists(p); }
  uint32_t GetFileAttributes(const std::string& p) override { return target_.GetFileAttributes(p); }
  FileId FileIdentity(const std::string& p) override { return target_.FileIdentity(p); }
  void SetFileAttributes(const std::string& p, uint32_t a) override { target_.SetFileAttributes(p, a); }
  void CopyFile(const std::string& s, const std::string& t, bool f) override { target_.CopyFile(s, t, f); }
  void FlushFile(const std::string& p) override { target_.FlushFile(p); }
  void DeleteFile(const std::string& p) override { target_.DeleteFile(p); }

  void MoveFile(const std::string& s, const std::string& t) override { target_.MoveFile(s, t); }
  void ReplaceFile(const std::string& t, const std::string& r) override { target_.ReplaceFile(t, r); }
  void CreateFolder(const std::string& p) override { target_.CreateFolder(p); }
  void RemoveFolder(const std::string& p) override { target_.RemoveFolder(p); }
  std::vector<std::string> ListFiles(const std::string& f, const std::string& p) override {
    return target_.ListFiles(f, p);
  }
  std::vector<std::string> ListFolders(const std::string& f, const std::string& p) override {
    return target_.ListFolders(f, p);
  }
  std::string ReadFile(const std::string& p) override { return target_.ReadFile(p); }
  void WriteFile(const std::string& p, const std::string& b) override { target_.WriteFile(p, b); }
  void AppendFile(const std::string& p, const std::string& b) override { target_.AppendFile(p, b); }
  std::unique_ptr<FileHold> HoldFile(const std::string& p) override { return target_.HoldFile(p); }
  std::unique_ptr<FileLock> TryLockFile(const std::string& p) override { return target_.TryLockFile(p); }
  std::string OwnFolder() override { return target_.OwnFolder(); }
  std::string SystemFolder() override { return target_.SystemFolder(); }
  int RunProcess(const std::string& c) override { return target_.RunProcess(c); }
  void Sleep(std::chrono::milliseconds d) override { target_.Sleep(d); }
  LocalTime Now() override { return target_.Now(); }
  std::string HostName() override { return target_.HostName(); }
  std::string GetProfileString(const std::string& s, const std::string& k, const std::string& d,
                               std::size_t m, const std::string& f) override {
    return target_.GetProfileString(s, k, d, m, f);
  }
  void WriteProfileString(const std::string& s, const std::string& k, const std::string& v,
                          const std::string& f) override {
    target_.WriteProfileString(s, k, v, f);
  }
  long QueryRegistryValue(uint32_t h, const std::string& k, const std::string& n, RegistryValue& v) override {
    return target_.QueryRegistryValue(h, k, n, v);
  }

 private:
  Env& target_;
};

}  // namespace halv::platform
