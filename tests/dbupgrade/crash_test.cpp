// The database steps killed (SIGKILL) at many instants: after every kill each database is whole
// under its own name, with every row, and a second run completes the upgrade.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dao/convert.h"
#include "dao/dao_handles.h"
#include "dao/engine.h"
#include "support/slurp.h"
#include "support/temp_root.h"
#include "util/version.h"

extern char** environ;

namespace halv::dbupgrade::testing {
namespace {

namespace fs = std::filesystem;
using ::halv::testing::Slurp;
using Clock = std::chrono::steady_clock;

constexpr long kDataRows = 200000;
constexpr long kMainRows = 500;
constexpr int kTimedKills = 50;

const char* kDataDb = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";
const char* kMainDb = "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb";

void Fill(dao::Database& db, const std::string& table, long rows) {
  auto rs = db.OpenRecordset(table, dao::dbOpenDynaset);
  for (long i = 1; i <= rows; ++i) {
    rs->AddNew();
    rs->Fields().Item("id").SetValue(dao::Value(static_cast<int32_t>(i)));
    rs->Fields().Item("txt").SetValue(dao::Value("Riadok číslo " + std::to_string(i)));
    rs->Fields().Item("suma").SetValue(dao::Value(static_cast<double>(i) / 4));
    rs->Update();
  }
  rs->Close();
}

// The installation every case starts from, built once.
class Pristine {
 public:
  Pristine() {
    dao::DBEngine engine(root_.Env());
    fs::create_directories(root_.DriveC() / "KORVEN/Halvora/Data");
    fs::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg");
    const std::string old_table =
        "CREATE TABLE {} (id LONG, txt TEXT(50), suma DOUBLE, CONSTRAINT pk PRIMARY KEY (id))";
    const auto make = [&](const std::string& path, const std::string& table, long rows, bool is_template) {
      auto db = engine.CreateDatabase(path, dao::dbLangCzech);
      db->Execute("CREATE TABLE " + table + " (id LONG, txt TEXT(50), suma DOUBLE, " +
                  (is_template ? "pridane LONG DEFAULT 7, " : "") + "CONSTRAINT pk PRIMARY KEY (id))");
      if (is_template) {
        db->Execute("CREATE TABLE tbl_nova (id LONG)");
        db->Execute("INSERT INTO tbl_nova VALUES (1)");
      }
      Fill(*db, table, rows);
      db->Close();
    };
    make(kDataDb, "tbl_data", kDataRows, false);
    make(kMainDb, "tbl_main", kMainRows, false);
    make("C:\\KORVEN\\Halvora\\Temp\\Upg\\HalvDta.mdb", "tbl_data", 3, true);
    make("C:\\KORVEN\\Halvora\\Temp\\Upg\\Halvora.mdb", "tbl_main", 3, true);
    engine.CreateDatabase("C:\\KORVEN\\Halvora\\Temp\\Upg\\Upg.mdb", dao::dbLangCzech)->Close();
  }
  // The bytes of a file of the installation as every case starts with it.
  std::string Bytes(const std::string& relative) const { return Slurp(root_.DriveC() / relative); }
  void CopyTo(const fs::path& root) const {
    fs::copy(root_.DriveC(), root / "drive_c",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

 private:
  halv::testing::TempRoot root_;
};

struct ChildRun {
  bool killed = false;
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the child on `root`; it dies before change `kill_at` (0: never), or is killed by this
// process once `kill_after` has passed (zero: never).
ChildRun RunChild(const fs::path& root, const std::string& steps, long kill_at,
                  std::chrono::microseconds kill_after = std::chrono::microseconds(0)) {
  const fs::path out = root / "child.out";
  const fs::path err = root / "child.err";
  std::vector<std::string> arg_storage{HALV_CRASH_CHILD, root.string(), steps, std::to_string(kill_at)};
  std::vector<char*> args;
  for (std::string& a : arg_storage)
    args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildRun run;
  if (rc != 0)
    return run;
  if (kill_after.count() > 0) {
    std::this_thread::sleep_for(kill_after);
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(out);
  run.err = Slurp(err);
  return run;
}

// "" when `path` opens and holds every row of `table` with the old or the new structure (which of
// the two goes to `structure`); otherwise what is wrong.
std::string CheckWhole(platform::Env& env, const std::string& path, const std::string& table, long rows,
                       std::string& structure) {
  try {
    // A journal beside the file is an unfinished write in place (the version stamp): opening the
    // file rolls it back.
    dao::DBEngine engine(env);
    auto db = engine.OpenDatabase(path);
    auto rs = db->OpenRecordset("SELECT Count(*), Sum(id), Sum(suma) FROM " + table, dao::dbOpenSnapshot);
    const std::string got = dao::ToText(rs->Fields().Item(0).Value()) + " " +
                            dao::ToText(rs->Fields().Item(1).Value()) + " " +
                            dao::ToText(rs->Fields().Item(2).Value());
    rs->Close();
    const long sum = rows * (rows + 1) / 2;
    const std::string want = std::to_string(rows) + " " + std::to_string(sum) + " " +
                             dao::ToText(dao::Value(static_cast<double>(sum) / 4));
    if (got != want)
      return path + ": " + got + " instead of " + want;
    structure = db->TableDefs().Item(table).Fields().Find("pridane") != nullptr ? "new" : "old";
    if (structure == "old" && dao::ExistsInCollection(&db->Properties(), util::kDbVersionProperty))
      return path + " is stamped " + dao::ToText(db->Properties().Item(util::kDbVersionProperty).Value()) +
             " in its old structure";
    return "";
  } catch (const std::exception& e) {
    return path + ": " + e.what();
  }
}

class CrashTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { pristine_ = new Pristine(); }
  static void TearDownTestSuite() {
    delete pristine_;
    pristine_ = nullptr;
  }

  // Both databases whole, and beside each one that has the new structure its backup, the file
  // as it was before the first run, a second run too; "" or what is wrong.
  static std::string CheckAll(halv::testing::TempRoot& root, std::string& structures) {
    std::string data_structure, main_structure;
    std::string wrong = CheckWhole(root.Env(), kDataDb, "tbl_data", kDataRows, data_structure);
    if (wrong.empty())
      wrong = CheckWhole(root.Env(), kMainDb, "tbl_main", kMainRows, main_structure);
    structures = main_structure + " " + data_structure;
    for (const auto& [structure, name] :
         {std::pair{main_structure, "Halvora.mdb"}, {data_structure, "HalvDta.mdb"}}) {
      const std::string backup = "KORVEN/Halvora/Data/Zaloha_" + std::string(name);
      if (structure == "new" &&
          Slurp(root.DriveC() / backup) != pristine_->Bytes("KORVEN/Halvora/Data/" + std::string(name)))
        wrong += backup + " is not the database as it was; ";
    }
    return wrong;
  }

  // After a kill: whole databases, and a second run that ends with the upgrade complete.
  void ExpectRecovery(halv::testing::TempRoot& root, const std::string& when) {
    std::string structures;
    EXPECT_EQ(CheckAll(root, structures), "") << when;
    const ChildRun again = RunChild(root.Root(), GetParam(), 0);
    EXPECT_EQ(again.exit_code, 0) << when << "\n" << again.err;
    EXPECT_EQ(CheckAll(root, structures), "") << when;
    for (const char* name : {kMainDb, kDataDb})
      EXPECT_FALSE(root.Env().FileExists(std::string(name) + "-journal")) << name << " " << when;
    EXPECT_EQ(structures, Upgrades() ? "new new" : "old old") << when;
  }
  bool Upgrades() const { return std::string(GetParam()).find('1') != std::string::npos; }

  static Pristine* pristine_;
};
Pristine* CrashTest::pristine_ = nullptr;

TEST_P(CrashTest, EveryDatabaseStaysWholeWheneverTheProcessDies) {
  // A run to its end counts the changes and takes the time that the timed kills spread over.
  long changes = 0;
  Clock::duration duration{};
  {
    halv::testing::TempRoot root;
    pristine_->CopyTo(root.Root());
    const Clock::time_point start = Clock::now();
    const ChildRun full = RunChild(root.Root(), GetParam(), 0);
    duration = Clock::now() - start;
    ASSERT_EQ(full.exit_code, 0) << full.err;
    changes = std::atol(full.out.c_str());
    ASSERT_GT(changes, 3);
    std::string structures;
    ASSERT_EQ(CheckAll(root, structures), "");
  }

  // Just before each change of a file.
  for (long n = 1; n <= changes; ++n) {
    halv::testing::TempRoot root;
    pristine_->CopyTo(root.Root());
    const ChildRun run = RunChild(root.Root(), GetParam(), n);
    ASSERT_TRUE(run.killed) << "change " << n << "\n" << run.err;
    ExpectRecovery(root, "killed before change " + std::to_string(n));
  }

  // At instants spread over the run, in the middle of copying and writing.
  for (int k = 1; k <= kTimedKills; ++k) {
    halv::testing::TempRoot root;
    pristine_->CopyTo(root.Root());
    const auto after =
        std::chrono::duration_cast<std::chrono::microseconds>(duration * k / (kTimedKills + 1));
    RunChild(root.Root(), GetParam(), 0, after);
    ExpectRecovery(root, "killed after " + std::to_string(after.count()) + " µs");
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, CrashTest, ::testing::Values("3", "13"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param) == "3" ? std::string("Compaction")
                                                                  : std::string("MigrationAndCompaction");
                         });

}  // namespace
}  // namespace halv::dbupgrade::testing
