/*
 * Carries out the program's file, profile, process and system requests on Windows. A file request
 * typically turns the program's path into a host path through the drive map, takes a look at the
 * entry, lets the shared rule checks accept or refuse the operation, and then calls the system.
 * Failures are thrown as Error values that carry the path as the caller wrote it, while the yes/no
 * questions and the listings turn such errors into "no" or an empty list. Profile reads go through
 * a cache of parsed files that lasts as long as the environment object.
 */
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/command_line.h"
#include "platform/env.h"
#include "platform/file_rules.h"
#include "platform/host_errors.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/wildcard.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_holds.h"
#include "platform/win32/win32_namespace.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/windows_api.h"

namespace halv::platform {
namespace fs = std::filesystem;

namespace {

using win32::Durability;
using win32::Look;

// The error of a look at a name that is not there.
Error Missing(const Look& look, const std::string& path) {
  return win32::WindowsError(look.error, path);
}

// Several methods bear the names of Windows functions, so the system calls are written with a
// leading "::"; without it the name would find the member instead.
class Win32Env final : public Env {
 public:
  explicit Win32Env(fs::path root) : drives_(std::move(root)) {}

  fs::path HostPath(const std::string& path) override { return drives_.ToHost(path); }
  std::string WindowsPath(const fs::path& host) override { return drives_.ToWindows(host); }

  // A path that cannot be resolved or looked at counts as not existing, because TryLook swallows
  // the error. FolderExists answers the same way, so both can be false for one path.
  bool FileExists(const std::string& path) override {
    const std::optional<Look> look = TryLook(path);
    return look && look->entry.exists && !look->entry.folder;
  }

  bool FolderExists(const std::string& path) override {
    const std::optional<Look> look = TryLook(path);
    return look && look->entry.exists && look->entry.folder;
  }

  uint32_t GetFileAttributes(const std::string& path) override {
    const Look look = win32::LookAt(HostPath(path));
    if (!look.present)
      throw Missing(look, path);
    return AttributesOf(look.entry);
  }

  // The look tells two failures apart: a name that is absent is reported with the look's own error
  // code, and a name that is present but whose entry does not exist is reported as not found.
  FileId FileIdentity(const std::string& path) override {
    const Look look = win32::LookAt(HostPath(path));
    if (!look.entry.exists)
      throw look.present ? NotFound(path) : Missing(look, path);
    return look.id;
  }

  void SetFileAttributes(const std::string& path, uint32_t attributes) override {
    const fs::path host = HostPath(path);
    const Look look = win32::LookAt(host);
    if (!look.present)
      throw Missing(look, path);
    // Folders and links have no read-only state of their own.
    if (look.entry.folder || look.entry.link)
      return;
    // The system's own attribute bits are read afresh, so that those this method does not manage,
    // such as hidden or archive, survive the write below.
    DWORD now = ::GetFileAttributesW(host.c_str());
    if (now == INVALID_FILE_ATTRIBUTES)
      throw win32::LastError(path);
    // Only the read-only bit follows the request. Clearing it turns 0x21 (archive and read-only)
    // into 0x20, and turns 0x01 into 0, which is why the call below passes FILE_ATTRIBUTE_NORMAL,
    // the value for "no attributes", in place of zero.
    now = (attributes & kAttrReadOnly) != 0 ? now | FILE_ATTRIBUTE_READONLY
                                            : now & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (!::SetFileAttributesW(host.c_str(), now == 0 ? FILE_ATTRIBUTE_NORMAL : now))
      throw win32::LastError(path);
  }

  // The source is examined before the target, so a missing source or a folder is reported first
  // and the target stays untouched.
  void CopyFile(const std::string& source, const std::string& target, bool fail_if_exists) override {
    const fs::path from = HostPath(source);
    const Look src = win32::LookAt(from);
    if (!src.entry.exists)
      throw src.present ? NotFound(source) : Missing(src, source);
    if (src.entry.folder)
      throw FileError(EISDIR, source);
    const fs::path to = HostPath(target);
    const Look dst = win32::LookAt(to);
    // Identities are compared rather than paths, because two spellings or two hard links can reach
    // one file. The target must exist for its id to count. The hold test is passed as a callable,
    // so the check decides whether to ask.
    CheckWriteTarget(dst.entry, target, fail_if_exists, dst.entry.exists && dst.id == src.id,
                     [&] { return win32::IsHeld(to); });
    const win32::Handle in = win32::OpenToRead(from, source);
    // The source is already open here, so a source that cannot be opened fails before any writing
    // starts. The copy is given the source's read-only state and write time, and fail_if_exists is
    // handed on because the target may appear after the look.
    win32::WriteWhole(
        to, target, [&](HANDLE out) { CopyContents(in.Get(), source, out, target); }, src.entry.read_only,
        &src.write_time, fail_if_exists, Durability::kWhole);
  }

  void FlushFile(const std::string& path) override { win32::FlushToDisk(HostPath(path), path); }

  void DeleteFile(const std::string& path) override {
    const fs::path host = HostPath(path);
    const Look look = win32::LookAt(host);
    if (!look.present)
      throw Missing(look, path);
    CheckDelete(look.entry, path, [&] { return win32::IsHeld(host); });
    if (!::DeleteFileW(host.c_str()))
      throw win32::LastError(path);
  }

  void MoveFile(const std::string& source, const std::string& target) override {
    const fs::path from = HostPath(source);
    const fs::path to = HostPath(target);
    const Look src = win32::LookAt(from);
    if (!src.present)
      throw Missing(src, source);
    const Look dst = win32::LookAt(to);
    // True when both names lead to one existing file, as they do for "Data.mdb" and "data.mdb" in
    // the same folder. When CheckMove returns true, the move is done as a change of letter case.
    const bool same = dst.present && src.entry.exists && dst.entry.exists && dst.id == src.id;
    if (CheckMove(
            src.entry, source, [&] { return win32::IsHeld(from); }, dst.entry, same, target)) {
      RenameCase(from, to, source, target);
      return;
    }
    // Across volumes a file is copied and the original deleted, as a rename there must be.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
      // The source was seen a moment ago, so a path that is not found is blamed on the target's
      // folder, and other codes on the source. Without MOVEFILE_REPLACE_EXISTING, a target that
      // turned up after the look makes the move fail instead of being overwritten.
      const DWORD err = ::GetLastError();
      throw err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? AlreadyExists(target)
      : err == ERROR_PATH_NOT_FOUND                                 ? win32::WindowsError(err, target)
                                                                    : win32::WindowsError(err, source);
    }
  }

  void ReplaceFile(const std::string& target, const std::string& replacement) override {
    const fs::path to = HostPath(target);
    const fs::path from = HostPath(replacement);
    const Look src = win32::LookAt(from);
    if (!src.present)
      throw Missing(src, replacement);
    CheckReplacement(src.entry, replacement, [&] { return win32::IsHeld(from); });
    // Unlike the replacement, an absent target is not refused here: its entry goes to
    // CheckReplaced as it is.
    CheckReplaced(win32::LookAt(to).entry, target, [&] { return win32::IsHeld(to); });
    // What takes the target's place is on the disk before the name moves, and the move itself is
    // written through, so that a loss of power never leaves the name on a file whose contents did
    // not make it.
    win32::FlushToDisk(from, replacement);
    // MOVEFILE_COPY_ALLOWED is left out, unlike in MoveFile: between volumes the call fails, and
    // the target is never filled by a gradual copy.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      throw win32::LastError(target);
  }

  void CreateFolder(const std::string& path) override {
    const fs::path host = HostPath(path);
    // CreateDirectoryW makes the last folder of the path only; a missing parent gives
    // ERROR_PATH_NOT_FOUND.
    if (!::CreateDirectoryW(host.c_str(), nullptr)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_ALREADY_EXISTS)
        throw FolderTaken(path);
      throw err == ERROR_PATH_NOT_FOUND ? PathNotFound(path) : win32::WindowsError(err, path);
    }
  }

  // The folder must be empty: the system refuses any other with ERROR_DIR_NOT_EMPTY, and nothing
  // in it is deleted.
  void RemoveFolder(const std::string& path) override {
    // A link to a folder (a junction) goes as the link, never what it reaches.
    if (!::RemoveDirectoryW(HostPath(path).c_str()))
      throw win32::LastError(path);
  }

  std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) override {
    return List(folder, pattern, false);
  }

  std::vector<std::string> ListFolders(const std::string& folder, const std::string& pattern) override {
    return List(folder, pattern, true);
  }

  std::string ReadFile(const std::string& path) override {
    std::string bytes;
    win32::ReadAll(HostPath(path), path, [&](const char* data, std::size_t n) { bytes.append(data, n); });
    return bytes;
  }

  void WriteFile(const std::string& path, const std::string& bytes) override {
    const fs::path host = HostPath(path);
    const Look look = win32::LookAt(host);
    // Overwriting is allowed and there is no source file to compare with, hence the two false
    // arguments.
    CheckWriteTarget(look.entry, path, false, false, [&] { return win32::IsHeld(host); });
    win32::WriteWhole(
        host, path, [&](HANDLE out) { win32::WriteAll(out, bytes.data(), bytes.size(), path); }, false,
        nullptr, false, Durability::kOnDisk);
  }

  void AppendFile(const std::string& path, const std::string& bytes) override {
    const fs::path host = HostPath(path);
    CheckAppendTarget(win32::LookAt(host).entry, path, [&] { return win32::IsHeld(host); });
    // A plain append: once the write returns the line survives the end of this process, which
    // is all the log needs; no flush, so logging never waits for the disk. The name itself is
    // opened: a link that appears there after the look above is not followed.
    win32::Handle file(::CreateFileW(host.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
      throw win32::LastError(path);
    win32::WriteAll(file.Get(), bytes.data(), bytes.size(), path);
  }

  std::unique_ptr<FileHold> HoldFile(const std::string& path) override {
    return win32::AcquireHold(HostPath(path), path);
  }

  std::unique_ptr<FileLock> TryLockFile(const std::string& path) override {
    return win32::TryLock(HostPath(path), path);
  }

  std::string OwnFolder() override {
    const fs::path module = win32::ProgramFile();
    if (module.empty())
      throw Error(kErrInternal, "Priečinok programu sa nepodarilo zistiť.");
    std::string folder = WindowsPath(module.parent_path());
    // A trailing backslash is dropped except from a drive root: "C:\app\" becomes "C:\app", but
    // "C:\", three characters long, keeps it, since "C:" alone would mean the drive's current
    // folder.
    if (folder.size() > 3 && folder.back() == '\\')
      folder.pop_back();
    return folder;
  }

  std::string SystemFolder() override {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small,
    // so only a length between the two is used. The result ends in a backslash, unlike that of
    // OwnFolder.
    std::string system =
        n > 0 && n < MAX_PATH ? win32::Narrow(std::wstring_view(folder, n)) : "C:\\windows\\system32";
    return system.back() == '\\' ? system : system + "\\";
  }

  int RunProcess(const std::string& command_line) override {
    const std::vector<std::string> args = SplitCommandLine(command_line);
    if (args.empty())
      throw Error(kErrProcess, "Príkazový riadok je prázdny.");
    // The split arguments serve only to find the program. The command line itself is handed on
    // unsplit, so its quoting stays as the caller wrote it.
    const fs::path program = HostPath(args[0]);
    const Look look = win32::LookAt(program);
    if (!look.entry.exists || look.entry.folder)
      throw Error(kErrFileNotFound, "Program " + args[0] + " sa nenašiel.");
    return win32::RunAndWait(program, command_line, args[0]);
  }

  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  LocalTime Now() override {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  }

  std::string HostName() override {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // On entry the size counts the closing null, on success it is the length without it, so it can
    // bound the view below. A failure gives an empty name.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size))
      return {};
    std::string upper = win32::Narrow(std::wstring_view(name, size));
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback, std::size_t max_chars,
                               const std::string& file) override {
    // The one-key form of the call below; front() relies on getting a value back for the key.
    return GetProfileStrings(section, {key}, fallback, max_chars, file).front();
  }

  std::vector<std::string> GetProfileStrings(const std::string& section, const std::vector<std::string>& keys,
                                             const std::string& fallback, std::size_t max_chars,
                                             const std::string& file) override {
    // The index stays null both when the file is missing and when reading it threw. One index
    // serves all the keys, so their values come from the same state of the file.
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
    // The whole file is read, changed in memory and written back; a missing file starts from empty
    // bytes. An error from ReadFile passes through, so contents that could not be read are not
    // written over.
    const std::string bytes = FileExists(file) ? ReadFile(file) : std::string();
    WriteFile(file, profile::WithValue(bytes, section, key, value));
  }

  long QueryRegistryValue(uint32_t hive, const std::string& key, const std::string& name,
                          RegistryValue& value) override {
    return win32::ReadRegistryValue(hive, key, name, value);
  }

 private:
  // Returns null for a missing file or a folder; other failures are thrown, and GetProfileStrings
  // catches them.
  std::shared_ptr<const profile::Index> ProfileIndex(const std::string& file) {
    const fs::path host = HostPath(file);
    const Look look = win32::LookAt(host);
    if (!look.entry.exists || look.entry.folder)
      return nullptr;
    // The identity changes when another file takes the name, the write time when the same file is
    // rewritten. The time joins two 32-bit halves: high 2 and low 5 give 2 × 4294967296 + 5 =
    // 8589934597. Widening to 64 bits must come before the shift, or the high half would be lost.
    const profile::FileStamp stamp{
        look.id.device, look.id.file, 0,
        static_cast<int64_t>(uint64_t{look.write_time.dwHighDateTime} << 32 | look.write_time.dwLowDateTime)};
    // The reader is passed as a callable, so the cache can leave the file unread when it has no
    // need of the bytes.
    return profiles_.Get(win32::Narrow(host.wstring()), stamp, [&] {
      std::string bytes;
      win32::ReadAll(host, file, [&](const char* data, std::size_t n) { bytes.append(data, n); });
      return bytes;
    });
  }

  // The look for callers that want an answer and no exception: an empty path and any Error both
  // give nullopt.
  std::optional<Look> TryLook(const std::string& path) {
    try {
      if (path.empty())
        return std::nullopt;
      return win32::LookAt(HostPath(path));
    } catch (const Error&) {
      return std::nullopt;
    }
  }

  static void CopyContents(HANDLE in, const std::string& source, HANDLE out, const std::string& target) {
    std::string buffer(1 << 20, '\0');
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
        throw win32::LastError(source);
      // A successful read of zero bytes marks the end of the file. With the buffer of 1 MiB, a
      // file of 2.5 MiB takes three filled reads and then this empty one. Only the n bytes just
      // read are written, as the rest of the buffer is left over from the round before.
      if (n == 0)
        return;
      win32::WriteAll(out, buffer.data(), n, target);
    }
  }

  // A change of letter case only. Windows renames the entry in place; a file system that finds
  // the new spelling to be the old name may take the rename for nothing to do, so the entry goes
  // by a temporary name, and back when the second step fails.
  static void RenameCase(const fs::path& from, const fs::path& to, const std::string& source,
                         const std::string& target) {
    // The temporary name lies in the same folder, so both steps stay on one volume: "Data.mdb"
    // goes by ".halv-case-Data.mdb". Neither step replaces an existing file, so an entry already
    // bearing that name makes the first step fail.
    const fs::path temp = from.parent_path() / (L".halv-case-" + from.filename().wstring());
    if (!::MoveFileExW(from.c_str(), temp.c_str(), MOVEFILE_WRITE_THROUGH))
      throw win32::LastError(source);
    if (!::MoveFileExW(temp.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      // The code is saved first because the move back sets its own last error.
      const DWORD err = ::GetLastError();
      ::MoveFileExW(temp.c_str(), from.c_str(), MOVEFILE_WRITE_THROUGH);
      throw win32::WindowsError(err, target);
    }
  }

  // A folder that cannot be resolved or opened gives an empty list, not an error. Names come in
  // the order the system reports them; nothing sorts them here.
  std::vector<std::string> List(const std::string& folder, const std::string& pattern, bool folders) {
    std::vector<std::string> names;
    fs::path host;
    try {
      host = HostPath(folder);
    } catch (const Error&) {
      return names;
    }
    // Every name, matched here: the system's own match also tries the short 8.3 names, so "*.mdb"
    // would find "x.mdbx" there.
    WIN32_FIND_DATAW found{};
    const fs::path every = host / L"*";
    HANDLE find = ::FindFirstFileExW(every.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
      return names;
    do {
      const std::string name = win32::Narrow(found.cFileName);
      if (name == "." || name == ".." || IsHiddenName(name) ||
          (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0)
        continue;  // not a normal entry
      const bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // A listing holds either files or folders, never both, and the bare names carry no folder
      // path.
      if (is_folder == folders && MatchesWildcard(name, pattern))
        names.push_back(name);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
  }

  win32::DriveMap drives_;
  // Belongs to this object, so two environments never share parsed files.
  profile::IndexCache profiles_;
};

}  // namespace

// Created on the first call, which the language makes safe between threads, and shared by every
// later caller. The reference stays good until the program's static objects are destroyed.
Env& DefaultEnv() {
  static const std::unique_ptr<Env> env = std::make_unique<Win32Env>(fs::path());
  return *env;
}

// Each call gives a separate environment, with its own drive map and profile cache, which the
// caller owns.
std::unique_ptr<Env> NewHostEnv(const fs::path& root) {
  return std::make_unique<Win32Env>(root);
}

}  // namespace halv::platform
