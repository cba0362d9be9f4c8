// HalvUpgr.exe on a demo installation, through its console front-end: what the user sees, the
// exit code, and what is on disk afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "platform/env.h"
#include "tools/run_program.h"

namespace halv {
namespace {
namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A demo installation in a fresh prefix, and the state of its files before the upgrade.
class Demo {
 public:
  Demo() {
    std::string templ = (fs::temp_directory_path() / "halv-demo-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
      throw std::runtime_error("mkdtemp");
    prefix_ = fs::path(templ) / "prefix";
    const auto made = testing::RunProgram({HALV_MKDEMO, prefix_.string(), "--rows", "200"}, templ);
    if (made.exit_code != 0)
      throw std::runtime_error("mkdemo: " + made.err);
    for (const char* f :
         {"Data/Halvora.mdb", "Data/HalvDta.mdb", "Lib/Communicator.mdb", "Lib/KvCommunicatorLib.ini"}) {
      before_[f] = Slurp(Install() / f);
    }
    report_before_ = Report();
  }
  ~Demo() {
    std::error_code ec;
    fs::remove_all(prefix_.parent_path(), ec);
  }

  fs::path Install() const { return prefix_ / "drive_c/KORVEN/Halvora"; }
  const fs::path& Prefix() const { return prefix_; }
  const std::string& Before(const std::string& file) { return before_[file]; }
  const std::string& ReportBefore() const { return report_before_; }

  testing::Outcome Upgrade(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv = {(prefix_ / "drive_c/HalvUpg/HalvUpgr.exe").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunProgram(argv, prefix_, input);
  }
  std::string Report() {
    return testing::RunProgram({HALV_MKDEMO, "--report", prefix_.string()}, prefix_).out;
  }
  std::string Log() { return Slurp(prefix_ / "drive_c/Upg.log"); }

  // Repacks the payload after `change` has edited its folder.
  void ChangePayload(const std::function<void(platform::Env&, dao::DBEngine&)>& change) {
    auto env = platform::NewHostEnv(prefix_);
    {
      dao::DBEngine engine(*env);
      change(*env, engine);
    }
    const fs::path exe = prefix_ / "drive_c/HalvUpg/HalvXUpg.exe";
    fs::remove(exe);
    const auto packed =
        testing::RunProgram({HALV_HALVPACK, (prefix_ / "payload").string(), "-o", exe.string()}, prefix_);
    if (packed.exit_code != 0)
      throw std::runtime_error("halvpack: " + packed.err);
  }

 private:
  fs::path prefix_;
  std::map<std::string, std::string> before_;
  std::string report_before_;
};

class WholeRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALV_UI", "console", 1);
    ::unsetenv("DISPLAY");
  }
};

TEST_F(WholeRunTest, RefusedOrDeclinedRunsChangeNothing) {
  Demo demo;
  struct Case {
    std::vector<std::string> args;
    std::string input, shown;
  } cases[] = {
      {{"/X"}, "", "Program nemožno spustiť týmto spôsobom!"},
      {{"/D"}, "nie\n", "Chcete upgradovať databázy na verziu 3.0.6?"},
      {{"/D"}, "", "Chcete upgradovať databázy na verziu 3.0.6?"},  // end of input is no
  };
  for (const Case& c : cases) {
    const auto run = demo.Upgrade(c.args, c.input);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
  EXPECT_EQ(demo.Report(), demo.ReportBefore());
  EXPECT_EQ(Slurp(demo.Install() / "Data/Halvora.mdb"), demo.Before("Data/Halvora.mdb"));
  EXPECT_FALSE(fs::exists(demo.Install() / "Temp/Upg"));
  EXPECT_EQ(demo.Log(), "");
}

}  // namespace
}  // namespace halv
