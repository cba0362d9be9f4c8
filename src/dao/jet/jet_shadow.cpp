#include "dao/jet/jet_shadow.h"

#include <fstream>
#include <map>
#include <system_error>
#include <tuple>

#include "dao/engine.h"
#include "dao/errors.h"
#include "dao/jet/jet_format.h"
#include "dao/jet/jet_import.h"
#include "util/private_folder.h"

namespace halv::dao::jet {
namespace fs = std::filesystem;
namespace {

// A version of a genuine file: the same file (device and inode), the same size and time of its
// last change. A file written again is another version and gets a shadow of its own.
struct Version {
  platform::FileId id;
  uintmax_t size = 0;
  fs::file_time_type written;
  bool operator<(const Version& other) const {
    return std::tie(id.device, id.file, size, written) <
           std::tie(other.id.device, other.id.file, other.size, other.written);
  }
};

// The private folder of this process's shadows (only its owner may enter it: they hold the
// users' data) and the shadow of each version; the folder goes when the process ends normally.
class ShadowFolder {
 public:
  ~ShadowFolder() {
    std::error_code ec;
    if (!folder_.empty())
      fs::remove_all(folder_, ec);
  }
  // The folder made on the first call; a failure names the database whose shadow it was to hold.
  const fs::path& Folder(std::string_view database) {
    if (folder_.empty()) {
      folder_ = util::MakePrivateFolder("halv-jet-");
      if (folder_.empty())
        throw EngineFailure(database, "dočasný priečinok sa nedá vytvoriť");
    }
    return folder_;
  }
  std::map<Version, fs::path>& Made() { return made_; }
  fs::path NextFile(std::string_view database) {
    return Folder(database) / (std::to_string(++made_count_) + ".mdb");
  }

 private:
  fs::path folder_;
  std::map<Version, fs::path> made_;
  int made_count_ = 0;
};

ShadowFolder& Shadows() {
  static ShadowFolder shadows;
  return shadows;
}

}  // namespace

bool IsGenuineFile(const fs::path& host) {
  std::ifstream in(host, std::ios::binary);
  std::string header(kJetHeaderSize, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  header.resize(static_cast<std::size_t>(in.gcount()));
  return IsGenuineJet(header);
}

fs::path ShadowOf(platform::Env& env, const std::string& path, const fs::path& host) {
  std::error_code ec;
  const Version version{env.FileIdentity(path), fs::file_size(host, ec), fs::last_write_time(host, ec)};
  std::map<Version, fs::path>& made = Shadows().Made();
  if (const auto found = made.find(version); found != made.end() && fs::exists(found->second, ec))
    return found->second;
  const fs::path shadow = Shadows().NextFile(path);
  DBEngine engine(env);
  ImportGenuine(env, engine, path, env.WindowsPath(shadow));
  made[version] = shadow;
  return shadow;
}

}  // namespace halv::dao::jet
