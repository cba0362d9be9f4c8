#include "install/db_list.h"

#include "platform/text.h"
#include "util/ini.h"
#include "util/like.h"
#include "util/resume_next.h"
#include "util/strings.h"
#include "util/version.h"

namespace halv::install {
namespace {

constexpr int kMainDb = 1;
constexpr int kDataDb = 2;
constexpr const char* kDataDbName = "HalvDta.mdb";

DbListEntry Entry(const std::string& file_name, int db_index, bool network) {
  DbListEntry entry;
  entry.sFileName = file_name;
  entry.DbIndex = db_index;
  entry.sDbVer = std::string(util::kDbVersionText);
  entry.bUpgrade = true;
  entry.bNetwork = network;
  return entry;
}

// Existence as a directory listing of the path answers it: normal files only.
bool FileListed(platform::Env& env, const std::string& folder, const std::string& name) {
  return !env.ListFiles(folder, name).empty();
}

// True when `path` reaches a file already listed under another spelling ("..", ".", another
// drive or share onto the same folder): one database is upgraded once, or its backup would
// receive the already upgraded file.
bool ListedAlready(const UpgradeState& state, platform::Env& env, const std::string& path) {
  const platform::FileId id = env.FileIdentity(path);
  for (const DbListEntry& entry : state.gDbList) {
    if (env.FileIdentity(entry.sFileName) == id)
      return true;
  }
  return false;
}

// The main and the data database of the installation's Data folder, in this order, when present.
void AddLocalDatabases(UpgradeState& state, platform::Env& env) {
  const std::string data_folder = state.gsTargetDir + "Data\\";
  for (const int kind : {kMainDb, kDataDb}) {
    const std::string name = std::string(kind == kMainDb ? "Halvora" : "HalvDta") + ".mdb";
    if (FileListed(env, data_folder, name))
      state.gDbList.push_back(Entry(data_folder + name, kind, false));
  }
}

}  // namespace

void BuildDbList(UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine) {
  state.gDbList.clear();
  // A failure anywhere leaves the databases found so far listed and the rest unlisted.
  const auto quietly = [](const Error&) {};
  util::ResumeNext(quietly, [&] {
    AddLocalDatabases(state, env);
    CheckNetworkDb(state, env, shell, engine);
  });
}

void CheckNetworkDb(UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine) {
  const auto report = [&](const Error& e) {
    shell.MessageBox("Kontrola sieťovej databázy: " + e.Description(), ui::kProgramTitle,
                     ui::Buttons::kOkOnly, ui::Icon::kCritical);
  };
  util::ResumeNext(report, [&] {
    const std::string path =
        util::ReadIniValue(env, "VozizDta", "Path", "", state.gsTargetDir + "Halvora.ini");
    const std::string lower_path = text::ToLower(path);
    if (!util::Like(lower_path, "*halvdta.mdb"))
      return;

    std::string file_name;
    const std::string folder = util::DirOfFile(env, path, true, file_name);
    if (folder.empty())
      return;
    if (text::ToLower(folder) == text::ToLower(state.gsTargetDir + "Data\\"))
      return;
    // A path on this computer's own share is the local installation reached over the network.
    if (util::Like(lower_path, "\\\\" + text::ToLower(state.gsComputerName) + "\\korven\\halv\\*"))
      return;

    if (!FileListed(env, folder, kDataDbName) || ListedAlready(state, env, folder + kDataDbName))
      return;
    // Opening it is the test that the database can be reached; the steps open it again later.
    engine.OpenDatabase(folder + kDataDbName)->Close();
    state.gDbList.push_back(Entry(folder + kDataDbName, kDataDb, true));
  });
}

}  // namespace halv::install
