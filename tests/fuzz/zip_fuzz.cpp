// The self-extractor on a payload whose zip is the input: the zip with its trailer appended, as
// halvpack makes HalvXUpg.exe, read by the extractor's own steps (ListArchive, VerifyData), then
// unpacked by Unpack into a target folder that already holds a folder, a file and two symbolic
// links out of it. Beyond not crashing:
// - a bad archive ends in SfxError, nothing else;
// - every entry that ListArchive lets through has at least one component, and none of them is
//   empty, of dots and blanks only (climbing) or holds a separator, ":" or a NUL; its name does
//   not start with a separator (absolute);
// - Unpack writes nothing outside the target: everything else below the namespace's root (the
//   folder and the file that the links point to among it) stays as it was, and the target's
//   links stay the only ones;
// - Unpack fails when ListArchive, VerifyData or the expansion limit refuse the archive, and a
//   failing Unpack leaves the target as it was: in this target, which has room, nothing that
//   fails is found only after some file has been written;
// - after a successful Unpack every file of the archive lies at its place (found as the
//   extractor finds names, letter case ignored) with the archive's data, the output names each
//   file once, and the target holds nothing new that the archive does not name (no temporary
//   file left behind).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "sfx/archive_check.h"
#include "sfx/expansion_limit.h"
#include "sfx/extract.h"
#include "sfx/own_payload.h"
#include "sfx/sfx_error.h"
#include "sfx/sha256.h"
#include "sfx/trailer.h"
#include "sfx/zip_reader.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using halv::sfx::SfxError;

constexpr const char* kProgram = "C:\\Fuzz\\HalvXUpg.exe";
constexpr const char* kTarget = "C:\\Fuzz\\Upg";

// Every path below `top` (relative, "/" between components) with what it is: "d" a folder,
// "f" and the contents a file, "l" and the destination a link. Links are not followed.
using Tree = std::map<std::string, std::string>;

Tree Snapshot(const fs::path& top, const std::vector<fs::path>& skip) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    const std::string relative = path.lexically_relative(top).generic_string();
    bool skipped = false;
    for (const fs::path& s : skip)
      skipped = skipped || path == s;
    if (skipped) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) {
      tree[relative] = "l" + fs::read_symlink(path).string();
    } else if (it->is_directory()) {
      tree[relative] = "d";
    } else {
      std::ifstream in(path, std::ios::binary);
      tree[relative] = "f" + std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// Makes temporary folders, the namespace below among them, in memory where the host has a memory
// file system and no other place is asked for: on a disk each file that replaces another is
// flushed when it is renamed or closed (ext4 guards such replacements against a crash), and the
// runs would wait for the disk.
struct InMemoryTemporaries {
  InMemoryTemporaries() {
    if (std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm"))
      ::setenv("TMPDIR", "/dev/shm", 0);
  }
};

class Fixture : private InMemoryTemporaries {
 public:
  Fixture() {
    fuzz_ = root_.DriveC() / "Fuzz";
    target_ = fuzz_ / "Upg";
    program_ = fuzz_ / "HalvXUpg.exe";
    root_.Put("drive_c/Fuzz/Vedľa/návnada.txt", "nesmie sa zmeniť");
    root_.Put("drive_c/Fuzz/návnada.txt", "ani tento");
    PrepareTarget();
    target_before_ = Snapshot(target_, {});
    outside_before_ = Outside();
  }

  void Run(const std::string& zip) {
    WriteProgram(zip);
    std::optional<halv::sfx::ArchiveContents> listed;
    bool verified = false;
    {
      const halv::sfx::OwnPayload payload(program_, kProgram);
      try {
        listed = halv::sfx::ListArchive(payload);
        halv::sfx::VerifyData(payload, *listed);
        verified = true;
      } catch (const SfxError&) {
      }
    }
    if (listed) {
      for (const halv::sfx::Entry& entry : listed->entries)
        CheckInside(entry);
    }

    std::ostringstream out;
    std::optional<halv::sfx::ExitCode> failed;
    try {
      halv::sfx::Unpack(root_.Env(), program_, {kTarget, false}, out);
    } catch (const SfxError& e) {
      failed = e.Code();
    }

    if (Outside() != outside_before_)
      std::abort();
    const Tree target_after = Snapshot(target_, {});
    for (const auto& [path, what] : target_after) {
      const auto before = target_before_.find(path);
      if (what[0] == 'l' && (before == target_before_.end() || before->second != what))
        std::abort();
    }
    if (!failed && (!verified || halv::payload::ExceedsExpansion(listed->unpacked_size, zip.size())))
      std::abort();
    if (failed && target_after != target_before_)
      std::abort();
    if (!failed)
      CheckUnpacked(*listed, out.str());
    if (target_after != target_before_)
      PrepareTarget();
  }

 private:
  static void CheckInside(const halv::sfx::Entry& entry) {
    if (entry.components.empty() || entry.name.empty() || entry.name[0] == '/' || entry.name[0] == '\\')
      std::abort();
    for (const std::string& component : entry.components) {
      if (component.find_first_not_of(". ") == std::string::npos ||
          component.find_first_of(std::string("/\\:\0", 4)) != std::string::npos)
        std::abort();
    }
  }

  // The target as it is before every run: a folder and a file to meet, and links to the
  // folder and the file beside the target, which nothing may write through.
  void PrepareTarget() {
    fs::remove_all(target_);
    root_.Put("drive_c/Fuzz/Upg/Data/stará.mdb", "stará databáza");
    root_.Put("drive_c/Fuzz/Upg/Halvora.exe", "starý program");
    fs::create_directory_symlink("../Vedľa", target_ / "Odkaz");
    fs::create_symlink("../návnada.txt", target_ / "Odkaz.txt");
  }

  Tree Outside() const { return Snapshot(root_.Root(), {target_, program_}); }

  // A new file each time, for a namespace on a disk: a file cut to nothing and written again is
  // flushed when it is closed.
  void WriteProgram(const std::string& zip) const {
    fs::remove(program_);
    halv::payload::Trailer trailer;
    trailer.size = zip.size();
    halv::payload::Sha256 sha;
    sha.Update(zip.data(), zip.size());
    trailer.sha256 = sha.Finish();
    std::ofstream(program_, std::ios::binary) << zip << halv::payload::EncodeTrailer(trailer);
  }

  // The host path of the components below the target, each found as the extractor finds it:
  // the exact spelling first, else the first in code point order of those equal but for case.
  fs::path Place(const std::vector<std::string>& components) const {
    fs::path path = target_;
    for (const std::string& component : components) {
      if (fs::exists(fs::symlink_status(path / component))) {
        path /= component;
        continue;
      }
      std::optional<std::string> found;
      for (const fs::directory_entry& e : fs::directory_iterator(path)) {
        const std::string name = e.path().filename().string();
        if (halv::text::FoldCase(name) == halv::text::FoldCase(component) && (!found || name < *found))
          found = name;
      }
      if (!found)
        std::abort();
      path /= *found;
    }
    return path;
  }

  void CheckUnpacked(const halv::sfx::ArchiveContents& contents, const std::string& out) const {
    const halv::sfx::OwnPayload payload(program_, kProgram);
    halv::sfx::ZipReader reader(payload);
    std::size_t files = 0;
    std::set<std::string> named;  // the places of the entries and the folders on their way
    for (const halv::sfx::Entry& entry : contents.entries) {
      if (reader.Next() == nullptr)
        std::abort();
      const fs::path place = Place(entry.components);
      for (fs::path p = place; p != target_; p = p.parent_path())
        named.insert(p.lexically_relative(target_).generic_string());
      const fs::file_status status = fs::symlink_status(place);
      if (entry.folder) {
        if (!fs::is_directory(status))
          std::abort();
        continue;
      }
      ++files;
      std::string data(entry.size, '\0');
      reader.ReadData(entry.name, entry.size, [&](const void* block, std::size_t size, int64_t offset) {
        if (size > 0)
          std::memcpy(data.data() + offset, block, size);
      });
      std::ifstream in(place, std::ios::binary);
      if (!fs::is_regular_file(status) || std::string(std::istreambuf_iterator<char>(in), {}) != data)
        std::abort();
    }
    std::size_t lines = 0;
    for (char c : out)
      lines += c == '\n' ? 1 : 0;
    if (lines != files)
      std::abort();
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(target_)) {
      const std::string relative = e.path().lexically_relative(target_).generic_string();
      if (target_before_.count(relative) == 0 && named.count(relative) == 0)
        std::abort();
    }
  }

  halv::testing::TempRoot root_;
  fs::path fuzz_;
  fs::path target_;
  fs::path program_;
  Tree target_before_;
  Tree outside_before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Fixture fixture;
  fixture.Run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
