// Faults injected into a whole upgrade of a small demo installation, in process: at every I/O of
// the database engine (a failing SQLite VFS) and at every change of a file (a failing Env). After
// each run the upgrade either succeeded with every row of the user's databases, or it said that
// it failed (exit 2) and left each database as it was, or replaced by a complete upgraded copy
// whose backup is the original byte for byte; a version is stamped only on an upgraded database,
// and a second run, without the fault, completes the upgrade.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/main_program.h"
#include "app/production_steps.h"
#include "dao/convert.h"
#include "dao/dao_handles.h"
#include "dao/engine.h"
#include "install/version_stamps.h"
#include "platform/text.h"
#include "support/failing_vfs.h"
#include "support/fault_env.h"
#include "support/scripted_shell.h"
#include "support/slurp.h"
#include "tools/run_program.h"
#include "util/version.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::Slurp;

constexpr const char* kDatabases[] = {"Halvora.mdb", "HalvDta.mdb"};
// The vendor's code lists, which the upgrade refreshes by design: their rows may change.
constexpr const char* kCodeLists[] = {"tbl_kalendar", "tbl_diagnozy", "tbl_vyrazstdtexty",
                                      "tbl_standartnetexty"};

bool IsCodeList(const std::string& table) {
  return std::any_of(std::begin(kCodeLists), std::end(kCodeLists),
                     [&](const char* c) { return text::EqualsNoCase(c, table); });
}

// The upgrade program as if started from the distribution folder.
class StartedFromDistribution : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

// What a database holds, as far as the user's data go: the rows of each of its ordinary tables
// in the columns that `columns` names for it (all of them when it names none), sorted; the
// version stamp; and its tables' columns.
struct Contents {
  std::map<std::string, std::vector<std::string>> rows;
  std::map<std::string, std::vector<std::string>> columns;
  std::string version;
};

Contents Read(platform::Env& env, const std::string& path,
              const std::map<std::string, std::vector<std::string>>* columns = nullptr) {
  dao::DBEngine engine(env);
  auto db = engine.OpenDatabase(path);
  Contents c;
  for (int i = 0; i < db->TableDefs().Count(); ++i) {
    dao::TableDef& t = db->TableDefs().Item(i);
    if (t.Attributes() != 0)
      continue;
    std::vector<std::string>& names = c.columns[t.Name()];
    for (int f = 0; f < t.Fields().Count(); ++f)
      names.push_back(t.Fields().Item(f).Name());
  }
  for (const auto& [table, all] : c.columns) {
    std::vector<std::string> wanted = all;
    if (columns != nullptr) {
      const auto known = columns->find(table);
      if (known == columns->end())
        continue;
      wanted = known->second;
    }
    std::string list;
    for (const std::string& name : wanted)
      list += (list.empty() ? "[" : ", [") + name + "]";
    auto rs = db->OpenRecordset("SELECT " + list + " FROM [" + table + "]", dao::dbOpenSnapshot);
    std::vector<std::string>& rows = c.rows[table];
    while (!rs->Eof()) {
      std::string row;
      for (int f = 0; f < rs->Fields().Count(); ++f)
        row += dao::ToText(rs->Fields().Item(f).Value()) + "\x1f";
      rows.push_back(row);
      rs->MoveNext();
    }
    rs->Close();
    std::sort(rows.begin(), rows.end());
  }
  if (dao::ExistsInCollection(&db->Properties(), util::kDbVersionProperty))
    c.version = dao::ToText(db->Properties().Item(util::kDbVersionProperty).Value());
  db->Close();
  return c;
}

struct Outcome {
  int exit_code = -1;
  std::vector<std::string> boxes;
  std::string summary;  // the text of the window's summary at its end
  long env_changes = 0;
  long env_fired = 0;
};

// The stage of the run whose I/O a sweep counts: the files (from the preparation of the payload
// folder on) or the databases.
enum class Stage { kFileStage, kDatabaseStage };

// The steps of a real run that arm the fault as the chosen stage begins: what runs before it runs as
// it always does, and the sweep counts the I/O from there on.
class ArmedAtStage final : public app::UpgradeSteps {
 public:
  ArmedAtStage(std::unique_ptr<app::UpgradeSteps> steps, Stage stage, std::function<void()> arm)
      : steps_(std::move(steps)), stage_(stage), arm_(std::move(arm)) {}

  void FindInstallFolder(bool use_command_line_folder) override {
    steps_->FindInstallFolder(use_command_line_folder);
  }
  void BuildDbList() override { steps_->BuildDbList(); }
  void PrepareSourceFolder() override {
    if (stage_ == Stage::kFileStage)
      arm_();
    steps_->PrepareSourceFolder();
  }
  void DeleteMatchingFiles(const std::string& folder, const std::string& pattern,
                           bool delete_matching) override {
    steps_->DeleteMatchingFiles(folder, pattern, delete_matching);
  }
  bool ExtractPayload() override { return steps_->ExtractPayload(); }
  bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern, const std::string& keep_list,
                        bool quiet, int& not_copied) override {
    return steps_->CopyUpgradeFiles(mode, pattern, keep_list, quiet, not_copied);
  }
  void SaveCommunicatorFiles() override { steps_->SaveCommunicatorFiles(); }
  void DeleteOldLibs() override { steps_->DeleteOldLibs(); }
  void CopyUpgraderToData(const std::string& folder) override { steps_->CopyUpgraderToData(folder); }
  void CopyHalvDir() override { steps_->CopyHalvDir(); }
  void RestoreCommunicatorFiles() override { steps_->RestoreCommunicatorFiles(); }
  void StampVersions() override { steps_->StampVersions(); }
  void CleanSourceFolder() override { steps_->CleanSourceFolder(); }
  std::unique_ptr<app::Upgrader> NewUpgrader() override {
    if (stage_ == Stage::kDatabaseStage)
      arm_();
    return steps_->NewUpgrader();
  }

 private:
  std::unique_ptr<app::UpgradeSteps> steps_;
  Stage stage_;
  std::function<void()> arm_;
};

// A whole upgrade of the installation in `prefix`; `arm` sets the fault as `stage` begins.
Outcome Upgrade(const fs::path& prefix, testing::FailingVfs& vfs, Stage stage,
                const std::function<void(testing::FaultEnv&)>& arm) {
  // The payload's extractor, a child process, finds the namespace through the environment.
  ::setenv("WINEPREFIX", prefix.c_str(), 1);
  const auto host = platform::NewHostEnv(prefix);
  StartedFromDistribution started(*host);
  testing::FaultEnv env(started);
  testing::ScriptedShell shell;
  shell.answers.assign(16, ui::Answer::kYes);
  shell.on_modal = [](ui::SelDirWindow& w) { w.cmdOK_Click(); };
  shell.on_idle = [&] { shell.shown->KeyDown(ui::kKeyEscape, 0); };
  UpgradeState state;
  Outcome run;
  run.exit_code =
      app::RunMain(state, env, shell, "/A /X", [&](UpgradeState& s, ui::BackgroundWindow& window) {
        return std::make_unique<ArmedAtStage>(std::make_unique<app::ProductionSteps>(s, env, shell, window),
                                              stage, [&] { arm(env); });
      });
  vfs.Disarm();
  run.env_changes = env.Changes();
  run.env_fired = env.Fired();
  for (const auto& box : shell.boxes)
    run.boxes.push_back(box.text);
  if (shell.last_seen)
    run.summary = shell.last_seen->rtbInfo.Text();
  return run;
}

fs::path HostData(const fs::path& prefix, const std::string& name) {
  return prefix / "drive_c/KORVEN/Halvora/Data" / name;
}

std::string DataPath(const std::string& name) {
  return "C:\\KORVEN\\Halvora\\Data\\" + name;
}

class FaultSweepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Every run copies and creates hundreds of files: in memory where the machine has it, as a
    // disk's file system makes each new file slow after so many deletions.
    std::error_code ec;
    const fs::path temp = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string templ = (temp / "halv-sweep-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    base_ = new fs::path(templ);
    vfs_ = new testing::FailingVfs;
    const auto made = testing::RunProgram({HALV_MKDEMO, Pristine().string(), "--rows", "20"}, *base_);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // The upgrader copies its own program file into the installation; a stand-in of a few bytes
    // does as well as the program's megabytes, which every run would copy twice.
    std::ofstream(Pristine() / "drive_c/HalvUpg/HalvUpgr.exe", std::ios::binary | std::ios::trunc) << "MZ";
    auto env = platform::NewHostEnv(Pristine());
    before_ = new std::map<std::string, Contents>;
    upgraded_ = new std::map<std::string, Contents>;
    for (const char* name : kDatabases)
      (*before_)[name] = Read(*env, DataPath(name));
    // A run without faults says what an upgraded database holds.
    Fresh();
    pristine_files_ = new Files(InstallationFiles(Pristine()));
    ASSERT_EQ(Upgrade(Work(), *vfs_, Stage::kDatabaseStage, [](testing::FaultEnv&) {}).exit_code, 0);
    upgraded_files_ = new Files(InstallationFiles(Work()));
    auto after = platform::NewHostEnv(Work());
    for (const char* name : kDatabases) {
      (*upgraded_)[name] = Read(*after, DataPath(name), &(*before_)[name].columns);
      (*upgraded_)[name].columns = Read(*after, DataPath(name)).columns;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*base_, ec);
    delete vfs_;
    delete base_;
    delete before_;
    delete upgraded_;
    delete pristine_files_;
    delete upgraded_files_;
  }

  static fs::path Pristine() { return *base_ / "pristine"; }
  static fs::path Work() { return *base_ / "work"; }
  static void Fresh() {
    std::error_code ec;
    fs::remove_all(Work(), ec);
    fs::copy(Pristine(), Work(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  static std::map<std::string, std::string> Bytes(const fs::path& prefix) {
    std::map<std::string, std::string> bytes;
    for (const char* name : kDatabases)
      bytes[name] = Slurp(HostData(prefix, name));
    return bytes;
  }

  // A run on a fresh copy of the demo with the fault armed as `stage` begins: "" when what it left
  // keeps every promise, else what is wrong; after a failed run, a second one without the fault
  // must complete the upgrade.
  std::string RunAndCheck(Stage stage, const std::function<void(testing::FaultEnv&)>& arm, bool& fired,
                          bool& failed) {
    Fresh();
    const Outcome run = Upgrade(Work(), *vfs_, stage, [&](testing::FaultEnv& env) { arm(env); });
    fired = run.env_fired > 0 || vfs_->Fired() > 0;
    failed = run.exit_code != 0;
    const auto originals = Bytes(Pristine());
    std::string wrong = Check(run, originals, originals) + CheckFiles(run);
    if (wrong.empty() && failed) {
      const auto before_rerun = Bytes(Work());
      const Outcome again = Upgrade(Work(), *vfs_, stage, [](testing::FaultEnv&) {});
      wrong = again.exit_code != 0 ? "the rerun ended with " + std::to_string(again.exit_code)
                                   : Check(again, before_rerun, originals) + CheckFiles(again);
      if (!wrong.empty())
        wrong = "after a rerun: " + wrong;
    }
    return wrong;
  }

  // The files of the installation by path, but for those the database checks judge (the
  // databases and their backups), the work folders under Temp, and the journals beside files.
  using Files = std::map<std::string, std::string>;
  static Files InstallationFiles(const fs::path& prefix) {
    const fs::path root = prefix / "drive_c/KORVEN/Halvora";
    Files files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      const std::string relative = fs::relative(it->path(), root).string();
      if (it->is_directory() && text::EqualsNoCase(relative, "Temp")) {
        it.disable_recursion_pending();
        continue;
      }
      const bool database = text::EqualsNoCase(it->path().parent_path().filename().string(), "Data") &&
                            text::EqualsNoCase(it->path().extension().string(), ".mdb");
      if (!it->is_regular_file() || database || relative.ends_with("-journal"))
        continue;
      files[relative] = Slurp(it->path());
    }
    return files;
  }

  // What is wrong with the installation's files after `run`: each is its old content or its new one
  // whole, missing only where the upgrade removes it or has not yet copied it; a run that left one
  // short of its new content says that it failed, and in a box.
  static std::string CheckFiles(const Outcome& run) {
    const Files now = InstallationFiles(Work());
    std::set<std::string> paths;
    for (const Files* files : std::initializer_list<const Files*>{&now, pristine_files_, upgraded_files_}) {
      for (const auto& entry : *files)
        paths.insert(entry.first);
    }
    std::string wrong;
    std::vector<std::string> short_of_new;
    for (const std::string& path : paths) {
      const auto have = now.find(path);
      const auto old_file = pristine_files_->find(path);
      const auto new_file = upgraded_files_->find(path);
      const bool is_old = have == now.end()
                              ? old_file == pristine_files_->end()
                              : old_file != pristine_files_->end() && have->second == old_file->second;
      const bool is_new = have == now.end()
                              ? new_file == upgraded_files_->end()
                              : new_file != upgraded_files_->end() && have->second == new_file->second;
      if (!is_old && !is_new)
        wrong += path + (have == now.end() ? " is missing; " : " is neither its old nor its new content; ");
      if (!is_new)
        short_of_new.push_back(path);
    }
    if (!short_of_new.empty() && run.exit_code == 0) {
      wrong += "after a run that ended 0, these files are not new:";
      for (const std::string& path : short_of_new)
        wrong += " " + path;
      wrong += "; ";
    }
    if (run.exit_code != 0 && run.boxes.empty() && run.summary.find("chyby") == std::string::npos)
      wrong += "the run failed without a word; ";
    return wrong;
  }

  // What is wrong with the databases after `run`, each of which was `originals` before it.
  // What is wrong with the databases after `run`: each was `before` as the run began and
  // `originals` before the first run.
  static std::string Check(const Outcome& run, const std::map<std::string, std::string>& before,
                           const std::map<std::string, std::string>& originals) {
    if (run.exit_code != 0 && run.exit_code != 2 && run.exit_code != 1)
      return "exit code " + std::to_string(run.exit_code);
    auto env = platform::NewHostEnv(Work());
    std::string wrong;
    for (const char* name : kDatabases) {
      const fs::path file = HostData(Work(), name);
      const fs::path backup = HostData(Work(), std::string("Zaloha_") + name);
      if (!fs::exists(file)) {
        wrong += std::string(name) + " is missing; ";
        continue;
      }
      const std::string bytes = Slurp(file);
      const bool journal = fs::exists(file.string() + "-journal");
      if (bytes == originals.at(name) && !journal) {
        if (run.exit_code == 0)
          wrong += std::string(name) + " was not upgraded though the run succeeded; ";
        continue;
      }
      if (run.exit_code == 1 && (bytes != before.at(name) || journal))
        wrong += std::string(name) + " changed in a run that was not done; ";
      // The copy from before the upgrade is kept whatever happened since.
      if (!fs::exists(backup) || Slurp(backup) != originals.at(name))
        wrong += std::string(name) + " changed but its backup is not what it was; ";
      try {
        const Contents got = Read(*env, DataPath(name), &(*before_)[name].columns);
        const Contents& want = (*upgraded_)[name];
        if (Read(*env, DataPath(name)).columns != want.columns)
          wrong += std::string(name) + " changed but has not the new structure; ";
        for (const auto& [table, rows] : want.rows) {
          if (IsCodeList(table))
            continue;
          const auto have = got.rows.find(table);
          if (have == got.rows.end() || have->second != rows) {
            wrong += std::string(name) + ": table " + table + " has " +
                     std::to_string(have == got.rows.end() ? 0 : have->second.size()) + " rows instead of " +
                     std::to_string(rows.size()) + "; ";
          }
        }
        // A stamp that could not be written is no failure of the run, but it is logged.
        const bool logged =
            Slurp(Work() / "drive_c/Upg.log").find("StampVersions: " + DataPath(name)) != std::string::npos;
        if (run.exit_code == 0 && got.version != want.version && !logged)
          wrong += std::string(name) + " is stamped " + got.version + " after a successful run; ";
      } catch (const std::exception& e) {
        wrong += std::string(name) + ": " + e.what() + "; ";
      }
    }
    if (run.exit_code == 0 && std::find(run.boxes.begin(), run.boxes.end(),
                                        "Upgrade produktu Halvora prebehol úspešne.") == run.boxes.end())
      wrong += "success without its message; ";
    return wrong;
  }

  static fs::path* base_;
  static testing::FailingVfs* vfs_;
  static std::map<std::string, Contents>* before_;
  static std::map<std::string, Contents>* upgraded_;
  static Files* pristine_files_;
  static Files* upgraded_files_;
};
fs::path* FaultSweepTest::base_ = nullptr;
testing::FailingVfs* FaultSweepTest::vfs_ = nullptr;
std::map<std::string, Contents>* FaultSweepTest::before_ = nullptr;
std::map<std::string, Contents>* FaultSweepTest::upgraded_ = nullptr;
FaultSweepTest::Files* FaultSweepTest::pristine_files_ = nullptr;
FaultSweepTest::Files* FaultSweepTest::upgraded_files_ = nullptr;

TEST_F(FaultSweepTest, TheRunWithoutFaultsKeepsEveryRow) {
  for (const char* name : kDatabases) {
    for (const auto& [table, rows] : (*before_)[name].rows) {
      if (!IsCodeList(table) && (*upgraded_)[name].rows.count(table) != 0) {
        EXPECT_EQ((*upgraded_)[name].rows[table], rows) << name << " " << table;
      }
    }
  }
}

struct VfsCase {
  const char* name;
  testing::VfsFault fault;
  bool persistent;
};

class VfsSweep : public FaultSweepTest, public ::testing::WithParamInterface<VfsCase> {};

TEST_P(VfsSweep, EveryIoOfTheEngineMayFail) {
  const unsigned ops = testing::kVfsOpen | testing::kVfsWrite | testing::kVfsSync | testing::kVfsTruncate;
  long failed_runs = 0;
  for (long n = 1;; ++n) {
    bool fired = false, failed = false;
    const std::string wrong = RunAndCheck(
        Stage::kDatabaseStage,
        [&](testing::FaultEnv&) { vfs_->FailAt(n, ops, GetParam().fault, GetParam().persistent); }, fired,
        failed);
    ASSERT_EQ(wrong, "") << "fault at I/O " << n;
    if (!fired) {
      std::printf("swept %ld I/O operations of the database stage, %ld runs failed\n", n - 1, failed_runs);
      break;  // the run got past its last I/O
    }
    failed_runs += failed ? 1 : 0;
  }
  EXPECT_GT(failed_runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, VfsSweep,
                         ::testing::Values(VfsCase{"DiskFull", testing::VfsFault::kFull, true},
                                           VfsCase{"IoErrorOnce", testing::VfsFault::kIoError, false}),
                         [](const ::testing::TestParamInfo<VfsCase>& p) { return p.param.name; });

struct EnvCase {
  const char* name;
  Stage stage;
  testing::FaultEnv::Fault fault;
  bool persistent;
};

class EnvSweep : public FaultSweepTest, public ::testing::WithParamInterface<EnvCase> {};

TEST_P(EnvSweep, EveryChangeOfAFileMayFail) {
  long failed_runs = 0;
  for (long n = 1;; ++n) {
    bool fired = false, failed = false;
    const std::string wrong = RunAndCheck(
        GetParam().stage,
        [&](testing::FaultEnv& env) { env.FailAt(n, GetParam().fault, GetParam().persistent); }, fired,
        failed);
    ASSERT_EQ(wrong, "") << "fault at change " << n;
    if (!fired) {
      std::printf("swept %ld changes of files from the %s stage on, %ld runs failed\n", n - 1,
                  GetParam().stage == Stage::kFileStage ? "file" : "database", failed_runs);
      break;
    }
    failed_runs += failed ? 1 : 0;
  }
  EXPECT_GT(failed_runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, EnvSweep,
                         ::testing::Values(EnvCase{"DiskFull", Stage::kDatabaseStage,
                                                   testing::FaultEnv::Fault::kDiskFull, true},
                                           EnvCase{"AccessDeniedOnce", Stage::kDatabaseStage,
                                                   testing::FaultEnv::Fault::kAccessDenied, false},
                                           EnvCase{"FileStageDiskFull", Stage::kFileStage,
                                                   testing::FaultEnv::Fault::kDiskFull, true},
                                           EnvCase{"FileStageAccessDeniedOnce", Stage::kFileStage,
                                                   testing::FaultEnv::Fault::kAccessDenied, false}),
                         [](const ::testing::TestParamInfo<EnvCase>& p) { return p.param.name; });

}  // namespace
}  // namespace halv
