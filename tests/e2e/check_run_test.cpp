// HalvUpgr.exe /check on a demo installation: it changes no byte of drive C, and what it reports
// is what the real run then does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "demo_prefix.h"
#include "platform/env.h"
#include "platform/text.h"
#include "support/slurp.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using testing::DemoPrefix;
using testing::Outcome;
using testing::RunProgram;
using testing::Slurp;

// The JSON report as tab-separated lines, through a real JSON parser:
// "file <action> <source> <target>", "conflict <db> <line>", "carried <db> <table> <rows>",
// "skipped <db> <line>", "version <db> <before> <after>", and "succeeds True|False" last.
constexpr const char* kFlatten = R"(
import json, sys
d = json.load(sys.stdin)
for f in d["files"]: print("file", f["action"], f["source"], f["target"], sep="\t")
for db in d["databases"]:
    for c in db["conflicts"]: print("conflict", db["file"], c, sep="\t")
    for t in db["carried"]: print("carried", db["file"], t["table"], t["rows"], sep="\t")
    for s in db["skipped"]: print("skipped", db["file"], s, sep="\t")
    print("version", db["file"], db["version_before"], db["version_after"], sep="\t")
print("succeeds", d["succeeds"], sep="\t")
)";

// A failed parse is only an EXPECT here, because ASSERT cannot be used in a function that returns
// a value; the caller therefore has to check that there are rows before it reads one.
std::vector<std::vector<std::string>> Flatten(const DemoPrefix& demo, const std::string& json) {
  const Outcome parsed = RunProgram({"/usr/bin/env", "python3", "-c", kFlatten}, demo.Prefix(), json);
  EXPECT_EQ(parsed.exit_code, 0) << parsed.err << json;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(parsed.out);
  for (std::string line; std::getline(lines, line);) {
    // Starts with one empty cell and adds one at each tab, so empty fields keep their place:
    // "version", a file, an empty stamp and a new stamp still make four cells.
    std::vector<std::string> cells(1);
    for (const char c : line) {
      if (c == '\t')
        cells.emplace_back();
      else
        cells.back() += c;
    }
    rows.push_back(cells);
  }
  return rows;
}

// Repacks the payload after `change` has edited its template `templ`.
void ChangeTemplate(const DemoPrefix& demo, const std::string& templ, const std::string& statement) {
  {
    // The inner block ends before the packing, so the database and its engine are closed and gone
    // when the packer reads the template.
    auto env = platform::NewHostEnv(demo.Prefix());
    dao::DBEngine engine(*env);
    auto db = engine.OpenDatabase(env->WindowsPath(demo.Prefix() / "payload" / templ));
    db->Execute(statement);
    db->Close();
  }
  const fs::path exe = demo.Distribution() / "HalvXUpg.exe";
  // With the old archive gone, a packer that wrote nothing cannot leave the previous payload to be
  // taken for the changed one.
  fs::remove(exe);
  const Outcome packed =
      RunProgram({HALV_HALVPACK, (demo.Prefix() / "payload").string(), "-o", exe.string()}, demo.Prefix());
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
}

// Passes the arguments on as spelled, so that the tests can vary the letter case of the switch,
// and gives the program a single Enter as its input.
Outcome Check(const DemoPrefix& demo, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {(demo.Distribution() / "HalvUpgr.exe").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return demo.Run(argv, "\n");
}

long CountRows(platform::Env& env, const std::string& file, const std::string& table) {
  dao::DBEngine engine(env);
  auto db = engine.OpenDatabase(file);
  auto rs = db->OpenRecordset("SELECT COUNT(*) FROM [" + table + "]", dao::dbOpenSnapshot);
  // A value that is no number becomes -1, which no reported row count equals, so the comparison
  // fails instead of passing by chance.
  const long n = static_cast<long>(dao::ToNumber(rs->Fields().Item(0).Value()).value_or(-1));
  rs->Close();
  db->Close();
  return n;
}

// Opens the database afresh on each call, so the stamp is the one stored in the file after the
// run.
std::string Stamp(platform::Env& env, const std::string& file) {
  dao::DBEngine engine(env);
  auto db = engine.OpenDatabase(file);
  const std::string stamp = dao::ToText(db->Properties().Item("HalvDbVer").Value());
  db->Close();
  return stamp;
}

// The rows that the upgrade log names as not carried: "<database>\t<line>".
std::set<std::string> SkippedInLog(const std::string& log) {
  // What stands between this marker and ": Tabuľka " is the database, and the rest from "Tabuľka"
  // on is the line: "clsUpg.UpgradeStructure: D: Tabuľka T" gives "D", a tab and "Tabuľka T". The
  // row + 2 below steps over the colon and the space.
  const std::string marker = "clsUpg.UpgradeStructure: ";
  std::set<std::string> skipped;
  // The log is in code page 1250, while the marker with its accented letter and the report are in
  // UTF-8; undecoded, no line would match.
  std::istringstream lines(text::DecodeCp1250(log));
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the carriage return of a CRLF ending, which would make the line differ from
    // the one in the report.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // When the marker is absent, `at` is npos and the second search finds nothing either, so other
    // log lines drop out.
    const std::size_t at = line.find(marker);
    const std::size_t row = line.find(": Tabuľka ", at);
    if (at != std::string::npos && row != std::string::npos)
      skipped.insert(line.substr(at + marker.size(), row - at - marker.size()) + "\t" + line.substr(row + 2));
  }
  return skipped;
}

TEST(CheckRunTest, ChangesNothingAndTellsWhatTheRunThenDoes) {
  DemoPrefix demo;
  // Patients of one insurer share a code that the new structure wants unique: some of them
  // cannot be carried.
  ChangeTemplate(demo, "HalvDta.mdb", "CREATE UNIQUE INDEX ix_poistovna ON tbl_Pacienti (txt_kod_poistovne)");
  // Taken after the repacking, which itself rewrites HalvXUpg.exe on drive C.
  const std::map<std::string, std::string> before = demo.DriveC();

  const Outcome check = Check(demo, {"/Check", "--json"});
  ASSERT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(demo.DriveC(), before);
  auto report = Flatten(demo, check.out);
  // back() on an empty report would be undefined, so the test stops here first.
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), (std::vector<std::string>{"succeeds", "True"}));
  // The closing row has only two cells and would fail the size check in the loop.
  report.pop_back();

  // The drive was just shown to be unchanged, so the real run starts from the same state that the
  // check saw.
  const Outcome run = demo.Run({(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::map<std::string, std::string> after = demo.DriveC();
  auto env = platform::NewHostEnv(demo.Prefix());
  const fs::path drive = demo.Prefix() / "drive_c";
  // The code lists that step 2 refreshes after the transfer hold other rows in the end.
  const std::set<std::string> code_lists = {"tbl_Kalendar", "tbl_diagnozy", "tbl_StandartneTexty",
                                            "tbl_vyrazstdtexty"};
  std::set<std::string> skipped;
  int files = 0, carried = 0;
  for (const std::vector<std::string>& row : report) {
    SCOPED_TRACE(::testing::PrintToString(row));
    // The reads below go up to row[2] for a skipped row and up to row[3] for the others. A
    // conflict row has three cells, so it stops the test here.
    ASSERT_GE(row.size(), row[0] == "skipped" ? 3u : 4u);
    if (row[0] == "file") {
      ++files;
      // The report gives Windows paths, while DriveC() keys its entries by host path relative to
      // drive_c.
      const std::string key = env->HostPath(row[3]).lexically_relative(drive).string();
      std::string source = row[2];
      std::replace(source.begin(), source.end(), '\\', '/');
      // "copy" promises a target that did not exist before; every other action promises one that
      // did.
      EXPECT_EQ(before.count(key), row[1] == "copy" ? 0u : 1u);
      ASSERT_EQ(after.count(key), 1u);
      // A kept file must have its old bytes, any other the bytes of its payload source, whose path
      // is relative to the payload folder.
      EXPECT_EQ(after.at(key), row[1] == "keep" ? before.at(key) : Slurp(demo.Prefix() / "payload" / source));
    } else if (row[0] == "carried" && code_lists.count(row[2]) == 0) {
      ++carried;
      // Counted in the installed database after the run, so the forecast is held against the rows
      // that really arrived.
      EXPECT_EQ(std::to_string(CountRows(*env, row[1], row[2])), row[3]);
    } else if (row[0] == "skipped") {
      skipped.insert(row[1] + "\t" + row[2]);
    } else if (row[0] == "version") {
      EXPECT_EQ(row[3], Stamp(*env, row[1]));
    }
  }
  // These guard against a report without such rows, for which the loop would pass without
  // comparing anything.
  EXPECT_GT(files, 0);
  EXPECT_GT(carried, 0);
  EXPECT_FALSE(skipped.empty());
  // Set equality works both ways: a row lost without being forecast fails, and so does one
  // forecast but not logged.
  EXPECT_EQ(skipped, SkippedInLog(Slurp(drive / "Upg.log")));
}

TEST(CheckRunTest, ConflictFailsTheCheckAndChangesNothing) {
  DemoPrefix demo;
  // The installed table still has this column and the new structure does not, which the upgrade
  // must report as a conflict instead of dropping the data.
  ChangeTemplate(demo, "HalvDta.mdb", "ALTER TABLE tbl_Pacienti DROP COLUMN txt_telefon");
  const std::map<std::string, std::string> before = demo.DriveC();
  const Outcome check = Check(demo, {"/check"});
  EXPECT_EQ(check.exit_code, 2) << check.out << check.err;
  EXPECT_EQ(demo.DriveC(), before);
  // The conflict in the second database keeps the first one as it is, stamp and all.
  for (const char* shown :
       {"Chýbajúce pole txt_telefon v tabuľke tbl_Pacienti",
        "pole txt_telefon v tabuľke tbl_Pacienti (záznamov: 5)", "Halvora.mdb: verzia 3.0.0.4 -> 3.0.0.4",
        "HalvDta.mdb: verzia 3.0.0.4 -> 3.0.0.4", "Upgrade by bol neúspešný."})
    EXPECT_NE(check.out.find(shown), std::string::npos) << shown << "\n" << check.out;
}

}  // namespace
}  // namespace halv
