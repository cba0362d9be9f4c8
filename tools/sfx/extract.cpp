#include "sfx/extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <optional>

#include "platform/error.h"
#include "platform/host_errors.h"
#include "platform/host_files.h"
#include "sfx/archive_check.h"
#include "sfx/entry.h"
#include "sfx/file_writer.h"
#include "sfx/own_payload.h"
#include "sfx/sfx_error.h"
#include "sfx/size_limits.h"
#include "sfx/target_tree.h"
#include "sfx/unique_fd.h"
#include "sfx/zip_reader.h"

namespace halv::sfx {
namespace {

[[noreturn]] void CannotPrepare(const std::string& description) {
  throw SfxError(kExitCannotWrite, "Cieľový priečinok sa nedá vytvoriť: " + description);
}

// The host path of the target folder; a file in its place is refused.
std::filesystem::path TargetHost(platform::Env& env, const std::string& folder) {
  try {
    if (!env.FolderExists(folder) && env.FileExists(folder))
      throw SfxError(kExitCannotWrite, "Cieľ " + folder + " je súbor, nie priečinok.");
    return env.HostPath(folder);
  } catch (const Error& e) {
    CannotPrepare(e.Description());
  }
}

// The target folder opened, itself not through a link; nullopt when it does not exist yet.
std::optional<UniqueFd> OpenTarget(const std::filesystem::path& host, const std::string& folder) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0)
    return UniqueFd(fd);
  const int err = errno;
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0) {
    if (errno == ENOENT)
      return std::nullopt;
    CannotWrite(errno, folder);
  }
  if (S_ISLNK(st.st_mode)) {
    throw SfxError(kExitUnsafeEntry, "Rozbaľovanie zlyhalo: cieľ " + folder +
                                         " je symbolický odkaz; zápis cezeň by skončil mimo neho.");
  }
  CannotWrite(err, folder);
}

// The bytes free to this user on the disk of the target, or of its parent while it is missing.
uint64_t FreeSpace(const std::optional<UniqueFd>& target, const std::filesystem::path& host,
                   const std::string& folder) {
  struct statvfs st {};
  const int rc = target ? ::fstatvfs(target->Get(), &st) : ::statvfs(host.parent_path().c_str(), &st);
  // A missing parent means that the target's path is not found, as the namespace says it.
  if (rc != 0)
    CannotPrepare(platform::FileError(errno == ENOENT ? ENOTDIR : errno, folder).Description());
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

UniqueFd MakeTarget(platform::Env& env, const std::filesystem::path& host, const std::string& folder) {
  try {
    env.CreateFolder(folder);
  } catch (const Error& e) {
    CannotPrepare(e.Description());
  }
  std::optional<UniqueFd> made = OpenTarget(host, folder);
  if (!made)
    CannotWrite(ENOENT, folder);
  return std::move(*made);
}

}  // namespace

void Unpack(platform::Env& env, const std::filesystem::path& program, const Arguments& args,
            std::ostream& out) {
  const OwnPayload payload(program, env.WindowsPath(program));
  const ArchiveContents contents = ListArchive(payload);
  const std::filesystem::path host = TargetHost(env, args.folder);
  std::optional<UniqueFd> target = OpenTarget(host, args.folder);
  CheckUnpackedSize(contents.unpacked_size, payload.Size(), FreeSpace(target, host, args.folder),
                    args.folder);
  VerifyData(payload, contents);
  if (!target)
    target = MakeTarget(env, host, args.folder);
  TargetTree tree(std::move(*target), args.folder);
  for (const Entry& entry : contents.entries)
    tree.Check(entry.components, entry.folder);

  const mode_t umask = platform::CurrentUmask();
  ZipReader reader(payload);
  while (const ZipEntry* header = reader.Next()) {
    const Entry entry = CheckedEntry(*header);
    if (entry.folder) {
      tree.MakeFolder(entry.components);
      continue;
    }
    const TargetTree::Place place = tree.FilePlace(entry.components);
    const std::string windows = tree.WindowsPath(entry.components);
    // Stored permissions as the umask allows them; the owner always keeps reading.
    const mode_t mode = ((entry.permissions == 0 ? 0666 : entry.permissions) | S_IRUSR) & ~umask;
    WriteFileWhole(place.folder.Get(), place.name, windows, mode, entry.modified, [&](int fd) {
      reader.ReadData(entry.name, entry.size, [&](const void* data, std::size_t size, int64_t offset) {
        WriteAt(fd, data, size, offset, windows);
      });
    });
    tree.Added(place);
    if (!args.silent)
      out << "Rozbaľujem " << windows << "\n";
  }
}

}  // namespace halv::sfx
