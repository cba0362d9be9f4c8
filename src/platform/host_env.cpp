/*
 * Carries out the Windows-style file, process, profile and registry calls of Env on a Linux host.
 * A Windows path goes through the WinNamespace to a host path and a stat, EntryOf turns these into
 * an Entry, and the Check functions of file_rules refuse or allow the change before a system call
 * makes it. Host failures become Error objects through FileError, with the path as the caller
 * wrote it. The object keeps two members between calls: the namespace and a cache of parsed
 * profile files. DefaultEnv builds one shared instance, and NewHostEnv builds one for a given
 * root.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/file_hold.h"
#include "platform/file_rules.h"
#include "platform/folder_names.h"
#include "platform/host_errors.h"
#include "platform/host_files.h"
#include "platform/host_lock.h"
#include "platform/namespace.h"
#include "platform/profile.h"
#include "platform/program_folder.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/wildcard.h"
#include "platform/windows_paths.h"

// Handed to posix_spawn, so that a started program inherits this process's environment.
extern char** environ;

namespace halv::platform {
namespace fs = std::filesystem;

namespace {

// The predefined registry handles that QueryRegistryValue compares its `hive` with.
constexpr uint32_t kHKeyCurrentUser = 0x80000001;
constexpr uint32_t kHKeyLocalMachine = 0x80000002;
// Windows error codes, which QueryRegistryValue returns instead of throwing.
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorInvalidHandle = 6;

// Read-only as Windows sees it: the owner may not write. Checked by hand because root may.
bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

// Follows links. On false the contents of `st` must not be used.
bool StatOf(const fs::path& host, struct stat& st) {
  return ::stat(host.c_str(), &st) == 0;
}

bool IsHidden(const fs::path& host) {
  return IsHiddenName(host.filename().string());
}

// What the entry `host`, whose lstat is `st`, is to the Windows rules: a link is what it reaches.
Entry EntryOf(const fs::path& host, const struct stat& st) {
  Entry entry{.exists = true, .link = S_ISLNK(st.st_mode), .hidden = IsHidden(host)};
  // Starts as a copy of the lstat, so that only a link costs a second stat. When a link reaches
  // nothing, `exists` turns false and keeps the fields below from reading a stat that was not
  // filled.
  struct stat reached = st;
  if (entry.link)
    entry.exists = StatOf(host, reached);
  entry.folder = entry.exists && S_ISDIR(reached.st_mode);
  entry.read_only = entry.exists && IsReadOnly(reached);
  return entry;
}

// The same from a look-up already made, with no further stat. `found.st` is read only when the
// name exists.
Entry EntryOf(const WinNamespace::Found& found) {
  return {.exists = found.exists,
          .link = found.link,
          .folder = found.exists && S_ISDIR(found.st.st_mode),
          .read_only = found.exists && IsReadOnly(found.st),
          .hidden = IsHidden(found.host)};
}

// Device and inode together name a file; an inode number alone can repeat on another device. Two
// hard links to one file therefore count as the same.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Gives a replacement the owner and group of `like` (the file it replaces, or the folder it goes
// into for a new name), and the mode of the file it replaces, and flushes it to the disk.
void SettleReplacement(const fs::path& host, const std::string& path, const struct stat& like,
                       bool replacing) {
  // O_NOFOLLOW makes the open fail if a link has taken the name since the caller's lstat. Reading
  // access is enough, as fchmod and fsync do not need a descriptor open for writing.
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    throw FileError(errno, path);
  try {
    // The owner goes before the mode, because a change of owner can clear the set-user-ID and
    // set-group-ID bits, which fchmod then restores. The flush comes last, to cover both.
    GiveOwner(fd, path, like);
    if (replacing && ::fchmod(fd, like.st_mode & 07777) != 0)
      throw FileError(errno, path);
    if (::fsync(fd) != 0)
      throw FileError(errno, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

class HostEnv final : public Env {
 public:
  explicit HostEnv(fs::path root) : ns_(std::move(root)) {}

  fs::path HostPath(const std::string& path) override { return ns_.ToHost(path); }
  std::string WindowsPath(const fs::path& host) override { return ns_.ToWindows(host); }

  // A path that cannot be resolved gives false rather than an error, and so does a name that
  // reaches a folder or a device.
  bool FileExists(const std::string& path) override {
    struct stat st {};
    return Resolve(path, st) && S_ISREG(st.st_mode);
  }

  bool FolderExists(const std::string& path) override {
    struct stat st {};
    return Resolve(path, st) && S_ISDIR(st.st_mode);
  }

  uint32_t GetFileAttributes(const std::string& path) override {
    const fs::path host = ns_.ToHost(path);
    struct stat st {};
    // lstat, so that a link to nothing still has attributes instead of failing as not found.
    if (::lstat(host.c_str(), &st) != 0)
      throw FileError(errno, path);
    return AttributesOf(EntryOf(host, st));
  }

  // Two paths that reach the same file give equal ids, whatever their spelling.
  FileId FileIdentity(const std::string& path) override {
    const WinNamespace::Found found = ns_.Locate(path);
    if (!found.exists)
      throw FileError(ENOENT, path);
    return FileId{static_cast<uint64_t>(found.st.st_dev), static_cast<uint64_t>(found.st.st_ino)};
  }

  void SetFileAttributes(const std::string& path, uint32_t attributes) override {
    const fs::path host = ns_.ToHost(path);
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0)
      throw FileError(errno, path);
    // Folders and links have no read-only state of their own; chmod would change what a link reaches.
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
      return;
    // Only the read-only bit has an effect here. Setting it takes away write permission from
    // everyone, clearing it gives it back to the owner alone: 0664 becomes 0444 and then 0644. The
    // mask in the chmod call drops the file type bits that st_mode also carries.
    const mode_t mode = (attributes & kAttrReadOnly) != 0 ? st.st_mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}
                                                          : st.st_mode | S_IWUSR;
    if (::chmod(host.c_str(), mode & 07777) != 0)
      throw FileError(errno, path);
  }

  // Copies through WriteWhole, which gets the mode, the source's modification time and the stat of
  // the file or folder it writes to. Locate runs for both names before anything is written, so the
  // checks see the state from before the copy.
  void CopyFile(const std::string& source, const std::string& target, bool fail_if_exists) override {
    const WinNamespace::Found from = ns_.Locate(source);
    if (!from.exists)
      throw FileError(ENOENT, source);
    const struct stat& src = from.st;
    if (S_ISDIR(src.st_mode))
      throw FileError(EISDIR, source);
    const WinNamespace::Found to = ns_.Locate(target);
    // `to.exists` guards the comparison, since without it `to.st` describes no file.
    CheckWriteTarget(EntryOf(to), target, fail_if_exists, to.exists && SameFile(src, to.st),
                     [&] { return IsHeld(to.host, to.st); });
    // A file that is replaced keeps its own mode, taking only the source's read-only state.
    const mode_t mode = to.exists ? (IsReadOnly(src) ? to.st.st_mode & ~mode_t{0222} : to.st.st_mode) & 07777
                                  : src.st_mode & 07777;
    WriteWhole(
        to.host, target, [&](int out) { CopyContents(from.host, source, src, out, target); }, mode,
        &src.st_mtim, fail_if_exists, Durability::kWhole, to.exists ? &to.st : nullptr,
        to.has_folder ? &to.folder : nullptr);
  }

  void FlushFile(const std::string& path) override { FlushToDisk(ns_.ToHost(path), path); }

  void DeleteFile(const std::string& path) override {
    const fs::path host = ns_.ToHost(path);
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0)
      throw FileError(errno, path);
    // The held query is reached only for a name that is no link, so `st` is then the stat of the
    // file itself.
    CheckDelete(EntryOf(host, st), path, [&] { return IsHeld(host, st); });
    if (::unlink(host.c_str()) != 0)
      throw FileError(errno, path);
  }

  // Renames in one step where the host can, and falls back to copy and delete for a plain file
  // going to another file system. CheckMove decides first; its true result means that source and
  // target are one file and only the spelling changes.
  void MoveFile(const std::string& source, const std::string& target) override {
    const fs::path from = ns_.ToHost(source);
    fs::path to = ns_.ToHost(target);
    struct stat src {
    }, dst{};
    if (::lstat(from.c_str(), &src) != 0)
      throw FileError(errno, source);
    // `dst` counts only when `present` is true; otherwise CheckMove gets an empty Entry, which
    // stands for a free name.
    const bool present = ::lstat(to.c_str(), &dst) == 0;
    if (CheckMove(
            EntryOf(from, src), source, [&] { return IsHeld(from, src); },
            present ? EntryOf(to, dst) : Entry{}, present && SameFile(src, dst), target)) {
      // The host found the existing spelling; the new one is as written.
      to = to.parent_path() / LastComponent(target);
    }
    // RENAME_NOREPLACE covers the gap after the check: a target that appears in between gives
    // EEXIST and is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      SyncFolder(to.parent_path());
      return;
    }
    // Saved at once, because later calls may change errno.
    const int err = errno;
    // A rename cannot cross file systems. The source is deleted only after CopyFile has returned,
    // so a failed copy leaves it in place.
    if (err == EXDEV && S_ISREG(src.st_mode)) {
      CopyFile(source, target, true);
      DeleteFile(source);
      return;
    }
    // The source was seen by lstat above, so ENOENT is reported against the target, whose folder
    // may be missing.
    throw err == EEXIST ? AlreadyExists(target) : FileError(err, err == ENOENT ? target : source);
  }

  // Puts `replacement` under the name `target`. The order matters: check both names, settle owner,
  // mode and contents on the replacement, rename, then flush the folder.
  void ReplaceFile(const std::string& target, const std::string& replacement) override {
    const fs::path to = ns_.ToHost(target);
    const fs::path from = ns_.ToHost(replacement);
    struct stat src {
    }, dst{};
    if (::lstat(from.c_str(), &src) != 0)
      throw FileError(errno, replacement);
    CheckReplacement(EntryOf(from, src), replacement, [&] { return IsHeld(from, src); });
    // The target may be missing. `dst` then stays zeroed, CheckReplaced returns before asking
    // whether it is held, and the folder serves as the model for the owner.
    const bool replacing = ::lstat(to.c_str(), &dst) == 0;
    CheckReplaced(replacing ? EntryOf(to, dst) : Entry{}, target, [&] { return IsHeld(to, dst); });
    // What takes the target's place is the target to whoever looks at it: its owner, group and
    // mode, or those of its folder for a new name. And it is on the disk before the name moves,
    // so that a loss of power never leaves the name on a file whose contents did not make it.
    SettleReplacement(from, replacement, replacing ? dst : FolderOf(to, target), replacing);
    // A plain rename replaces an existing target in one step, so another process opening the name
    // gets the old file or the new one, never a missing name.
    if (::rename(from.c_str(), to.c_str()) != 0)
      throw FileError(errno, target);
    // The rename is a change to the folder, which needs its own flush.
    SyncFolder(to.parent_path());
  }

  void CreateFolder(const std::string& path) override {
    const fs::path host = ns_.ToHost(path);
    if (::mkdir(host.c_str(), 0777) != 0) {
      const int err = errno;
      if (err == EEXIST)
        throw FolderTaken(path);
      // ENOENT from mkdir means that a parent folder is missing, so the error speaks of the path,
      // not of a file.
      throw err == ENOENT ? PathNotFound(path) : FileError(err, path);
    }
    TakeOwner(host, path, FolderOf(host, path));
    // Must follow mkdir: NoteNewEntry takes the folder's modification time as it is after the new
    // entry.
    NoteNewEntry(host.parent_path(), host.filename().string());
  }

  void RemoveFolder(const std::string& path) override {
    const fs::path host = ns_.ToHost(path);
    struct stat st {};
    // A failed lstat is not reported here; rmdir below meets the same name and its errno is the
    // one thrown.
    if (::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link to a folder is removed as the link, as Windows removes a junction.
      if (!StatOf(host, st) || !S_ISDIR(st.st_mode))
        throw FileError(ENOTDIR, path);
      if (::unlink(host.c_str()) != 0)
        throw FileError(errno, path);
      return;
    }
    if (::rmdir(host.c_str()) != 0)
      throw FileError(errno == EEXIST ? ENOTEMPTY : errno, path);
  }

  std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) override {
    return List(folder, pattern, false);
  }

  std::vector<std::string> ListFolders(const std::string& folder, const std::string& pattern) override {
    return List(folder, pattern, true);
  }

  std::string ReadFile(const std::string& path) override {
    const fs::path host = ns_.ToHost(path);
    std::string bytes;
    ReadAll(host, path, [&](const char* data, std::size_t n) { bytes.append(data, n); });
    return bytes;
  }

  // Replaces the whole contents. An existing file keeps its mode; a new one gets 0666 less the
  // umask, which is 0644 for a umask of 022.
  void WriteFile(const std::string& path, const std::string& bytes) override {
    const WinNamespace::Found found = ns_.Locate(path);
    CheckWriteTarget(EntryOf(found), path, false, false, [&] { return IsHeld(found.host, found.st); });
    WriteWhole(
        found.host, path, [&](int out) { WriteAll(out, bytes.data(), bytes.size(), path); },
        found.exists ? found.st.st_mode & 07777 : 0666 & ~CurrentUmask(), nullptr, false, Durability::kOnDisk,
        found.exists ? &found.st : nullptr, found.has_folder ? &found.folder : nullptr);
  }

  // Adds to the end of the file, creating it when missing. O_APPEND has the kernel place each
  // write at the current end, even with several writers.
  void AppendFile(const std::string& path, const std::string& bytes) override {
    const fs::path host = ns_.ToHost(path);
    struct stat st {};
    const bool existed = ::lstat(host.c_str(), &st) == 0;
    CheckAppendTarget(existed ? EntryOf(host, st) : Entry{}, path, [&] { return IsHeld(host, st); });
    // A plain append: once write() returns the line survives the end of this process, which
    // is all the log needs; no fsync, so logging never waits for the disk. O_NOFOLLOW: a link that
    // appears in the file's place after the look above is refused too.
    const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
      throw FileError(errno, path);
    try {
      // Only a new file takes its owner from the folder; one that was there keeps its own.
      if (!existed)
        GiveOwner(fd, path, FolderOf(host, path));
      WriteAll(fd, bytes.data(), bytes.size(), path);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }

  std::unique_ptr<FileHold> HoldFile(const std::string& path) override {
    return AcquireHold(ns_.ToHost(path), path);
  }

  std::unique_ptr<FileLock> TryLockFile(const std::string& path) override {
    return TryLockHost(ns_.ToHost(path), path);
  }

  std::string OwnFolder() override {
    std::string folder = ns_.ToWindows(ProgramFolder());
    // Drops the trailing backslash except for a drive root: "C:\" has three characters and would
    // change its meaning without it.
    if (folder.size() > 3 && folder.back() == '\\')
      folder.pop_back();
    return folder;
  }

  std::string SystemFolder() override { return "C:\\windows\\system32\\"; }

  // Runs a program to its end and returns its exit code. No shell is involved: the arguments come
  // from SplitCommandLine and go to the program as they are.
  int RunProcess(const std::string& command_line) override {
    const std::vector<std::string> args = SplitCommandLine(command_line);
    if (args.empty())
      throw Error(kErrProcess, "Príkazový riadok je prázdny.");
    const fs::path program = ns_.ToHost(args[0]);
    struct stat st {};
    // Looking first gives a clear not-found error; other failures to start, such as a missing
    // execute permission, come from posix_spawn.
    if (!StatOf(program, st) || !S_ISREG(st.st_mode)) {
      throw Error(kErrFileNotFound, "Program " + args[0] + " sa nenašiel.");
    }
    // `argv` points into the strings of `storage`, so `storage` must not grow or change once the
    // pointers are taken, and must live until the spawn returns. The first argument becomes the
    // host path, and a null pointer ends the list.
    std::vector<char*> argv;
    std::vector<std::string> storage = args;
    storage[0] = program.string();
    for (std::string& a : storage)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error number directly, so errno is not consulted.
    if (err != 0) {
      throw Error(kErrProcess, "Program " + args[0] + " sa nepodarilo spustiť (" +
                                   FileError(err, args[0]).Description() + ")");
    }
    int status = 0;
    // A signal to this process can interrupt the wait; only EINTR is retried.
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR)
        throw Error(kErrProcess, "Na koniec programu " + args[0] + " sa nedalo čakať.");
    }
    if (WIFEXITED(status))
      return WEXITSTATUS(status);
    // A program ended by a signal gives 128 plus its number, as shells do: signal 9 gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }

  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  LocalTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // `tm` counts years from 1900 and months from 0, hence the two corrections.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }

  std::string HostName() override {
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name ends in
    // a zero byte even if it is cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
      return {};
    std::string upper = name;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback, std::size_t max_chars,
                               const std::string& file) override {
    // A look-up of one key is a list of one, so single and multiple reads follow the same rules.
    return GetProfileStrings(section, {key}, fallback, max_chars, file).front();
  }

  std::vector<std::string> GetProfileStrings(const std::string& section, const std::vector<std::string>& keys,
                                             const std::string& fallback, std::size_t max_chars,
                                             const std::string& file) override {
    // Fetched once for the whole list, so the keys of one call are answered from the same state of
    // the file. It stays null when the file is missing or unreadable.
    std::shared_ptr<const profile::Index> index;
    try {
      index = ProfileIndex(file);
    } catch (const Error&) {
      // An unreadable file reads as a missing one, as the profile functions treat it.
    }
    return profile::Values(index.get(), section, keys, fallback, max_chars);
  }

  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                          const std::string& file) override {
    // Reads the whole file, changes one value in memory and writes the whole file back. A missing
    // file starts as empty text, and WriteFile applies its own checks, so a read-only, hidden or
    // held profile is refused.
    const std::string bytes = FileExists(file) ? ReadFile(file) : std::string();
    WriteFile(file, profile::WithValue(bytes, section, key, value));
  }

  long QueryRegistryValue(uint32_t hive, const std::string& key, const std::string& name,
                          RegistryValue& value) override {
    // The registry is read from Wine's text files directly under the root, without going through a
    // Windows path. Another hive has no file here and gives the invalid handle code.
    const char* file = hive == kHKeyLocalMachine  ? "system.reg"
                       : hive == kHKeyCurrentUser ? "user.reg"
                                                  : nullptr;
    if (file == nullptr)
      return kErrorInvalidHandle;
    std::string text;
    try {
      ReadAll(ns_.Root() / file, file, [&](const char* data, std::size_t n) { text.append(data, n); });
    } catch (const Error&) {
      // A file that cannot be read counts as a missing value, since callers expect a code and not
      // an exception.
      return kErrorFileNotFound;
    }
    return registry::FindValue(text, key, name, value);
  }

 private:
  std::shared_ptr<const profile::Index> ProfileIndex(const std::string& file) {
    const WinNamespace::Found found = ns_.Locate(file);
    const fs::path& host = found.host;
    const struct stat& st = found.st;
    if (!found.exists || !S_ISREG(st.st_mode))
      return nullptr;
    // The stamp tells one state of the file from another by device, inode, size and modification
    // time in nanoseconds: 5 s and 20 ns become 5000000020. A file put in place by a rename
    // differs by its inode even when size and time agree.
    const profile::FileStamp stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                   static_cast<uint64_t>(st.st_size),
                                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return profiles_.Get(host.string(), stamp, [&] {
      std::string bytes;
      ReadAll(host, file, [&](const char* data, std::size_t n) { bytes.append(data, n); });
      return bytes;
    });
  }

  // Turns a path that cannot be translated into a plain false. `st` is filled only when Locate
  // returns, so callers test the result first.
  bool Resolve(const std::string& path, struct stat& st) {
    try {
      if (path.empty())
        return false;
      const WinNamespace::Found found = ns_.Locate(path);
      st = found.st;
      return found.exists;
    } catch (const Error&) {
      return false;
    }
  }

  // Shared by ListFiles and ListFolders; `folders` picks which kind is kept. A folder path that
  // cannot be translated gives an empty list.
  std::vector<std::string> List(const std::string& folder, const std::string& pattern, bool folders) {
    std::vector<std::string> names;
    fs::path host;
    try {
      host = ns_.ToHost(folder);
    } catch (const Error&) {
      return names;
    }
    ForEachEntry(host, [&](const std::string& name, const struct stat& st) {
      if (IsHiddenName(name))
        return;  // not a normal entry
      // Devices, sockets and the like match neither test and so appear in neither list.
      if ((folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) && MatchesWildcard(name, pattern)) {
        names.push_back(name);
      }
    });
    return names;
  }

  WinNamespace ns_;
  profile::IndexCache profiles_;
};

}  // namespace

Env& DefaultEnv() {
  // Built on the first call, and C++ makes that initialisation run once even with several threads.
  // Later changes to the environment variables have no effect.
  static const std::unique_ptr<Env> env = [] {
    const char* prefix = std::getenv("WINEPREFIX");
    // An empty WINEPREFIX counts as unset. The root is then ".wine" in HOME, or "/.wine" when HOME
    // is missing too.
    if (prefix != nullptr && *prefix != '\0')
      return NewHostEnv(prefix);
    const char* home = std::getenv("HOME");
    return NewHostEnv(fs::path(home != nullptr ? home : "/") / ".wine");
  }();
  return *env;
}

std::unique_ptr<Env> NewHostEnv(const fs::path& root) {
  return std::make_unique<HostEnv>(root);
}

}  // namespace halv::platform
