#include "sfx/extract.h"

#include <archive_entry.h>
#include <sys/stat.h>

#include "platform/error.h"
#include "platform/host_files.h"
#include "sfx/entry.h"
#include "sfx/file_writer.h"
#include "sfx/own_payload.h"
#include "sfx/sfx_error.h"
#include "sfx/target_tree.h"
#include "sfx/zip_reader.h"

namespace halv::sfx {
namespace {

// Every entry must pass before the first one is written.
void CheckAll(const OwnPayload& payload) {
  ZipReader reader(payload.Fd(), payload.Offset(), payload.Size());
  while (archive_entry* entry = reader.Next())
    CheckedEntry(entry);
}

// The host path of the target folder, made when it is missing.
std::filesystem::path PrepareFolder(platform::Env& env, const std::string& folder) {
  try {
    if (!env.FolderExists(folder)) {
      if (env.FileExists(folder))
        throw SfxError(kExitCannotWrite, "Cieľ " + folder + " je súbor, nie priečinok.");
      env.CreateFolder(folder);
    }
    return env.HostPath(folder);
  } catch (const Error& e) {
    throw SfxError(kExitCannotWrite, "Cieľový priečinok sa nedá vytvoriť: " + e.Description());
  }
}

}  // namespace

void Unpack(platform::Env& env, const std::filesystem::path& program, const Arguments& args,
            std::ostream& out) {
  const OwnPayload payload(program, env.WindowsPath(program));
  CheckAll(payload);

  TargetTree tree(PrepareFolder(env, args.folder), args.folder);
  const mode_t umask = platform::CurrentUmask();
  ZipReader reader(payload.Fd(), payload.Offset(), payload.Size());
  while (archive_entry* header = reader.Next()) {
    const Entry entry = CheckedEntry(header);
    if (entry.folder) {
      tree.MakeFolder(entry.components);
      continue;
    }
    const std::filesystem::path host = tree.FilePath(entry.components);
    const std::string windows = tree.WindowsPath(entry.components);
    // Stored permissions as the umask allows them; the owner always keeps reading.
    const mode_t mode = ((entry.permissions == 0 ? 0666 : entry.permissions) | S_IRUSR) & ~umask;
    WriteFileWhole(host, windows, mode, entry.modified, [&](int fd) {
      reader.ReadData(entry.name, [&](const void* data, std::size_t size, int64_t offset) {
        WriteAt(fd, data, size, offset, windows);
      });
    });
    tree.Added(host);
    if (!args.silent)
      out << "Rozbaľujem " << windows << "\n";
  }
}

}  // namespace halv::sfx
