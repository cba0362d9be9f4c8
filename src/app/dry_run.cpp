/*
 * Rehearses an upgrade on copies and reports how it would end. RunCheck finds the installation and
 * its databases; CheckInstallation unpacks the payload into a scratch folder, lists what the
 * manifest would do, and takes the databases one by one through CheckDatabase. StopAtFailure then
 * corrects the resulting versions if the run as a whole would fail. Failures are collected in the
 * report, at its top level or with their database, and the verdict becomes the exit code. The
 * steps share state.gsSourceDir, which must name the unpacked payload before the manifest and the
 * templates are read.
 */
#include "app/dry_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/check_report.h"
#include "app/frm_background.h"
#include "app/parse_command_line.h"
#include "dao/convert.h"
#include "dao/dao_handles.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dbupgrade/structure_check.h"
#include "dbupgrade/table_transfer.h"
#include "deploy/manifest.h"
#include "deploy/manifest_copy.h"
#include "deploy/payload.h"
#include "install/db_list.h"
#include "install/find_install_folder.h"
#include "install/version_stamps.h"
#include "platform/error.h"
#include "platform/text.h"
#include "util/end_program.h"
#include "util/private_folder.h"
#include "util/registry.h"
#include "util/resume_next.h"
#include "util/strings.h"
#include "util/version.h"

namespace halv::app {
namespace {
namespace fs = std::filesystem;

// CheckDatabase leaves out a transfer line that begins with this, so that the heading is not
// reported as a skipped row.
constexpr const char* kTransferHeading = "Chyby zistené pri oprave:";

// A new folder of the host's temporary space, gone with the object whatever happened in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(platform::Env& env) {
    host_ = util::MakePrivateFolder("halv-check-");
    if (host_.empty())
      throw Error(kErrInternal, "Dočasný priečinok sa nepodarilo vytvoriť.");
    // Both forms of the path are kept: the host's for removing the folder, the Windows one for the
    // calls through `env` and the database engine.
    windows_ = util::EnsureBackslash(env.WindowsPath(host_));
  }
  ~ScratchFolder() {
    // With the error code, a file that cannot be removed does not throw out of the destructor,
    // which would end the program.
    std::error_code ec;
    fs::remove_all(host_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // With a trailing "\".
  const std::string& Path() const { return windows_; }

 private:
  fs::path host_;
  std::string windows_;
};

// With the report in JSON, the standard output carries it alone: what the choice of the
// installation prints meanwhile goes to the error output.
class OutputAside {
 public:
  OutputAside() {
    // Text already buffered belongs to the real standard output, so it has to leave before the
    // descriptor changes.
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    // Without a saved descriptor there would be no way back, so the output is then left where it
    // is and the destructor does nothing.
    if (saved_ >= 0)
      ::dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~OutputAside() {
    if (saved_ < 0)
      return;
    // What was printed meanwhile must go out while the descriptor still leads to the error output;
    // flushed later, it would mix with the JSON.
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  OutputAside(const OutputAside&) = delete;
  OutputAside& operator=(const OutputAside&) = delete;

 private:
  int saved_ = -1;
};

// The migration's boxes would stop the check at every conflict and every row: what they say
// goes into the report instead.
class QuietShell final : public ui::Shell {
 public:
  explicit QuietShell(ui::Shell& target) : target_(target) {}
  // Answered at once with kOk, whatever buttons the box offers; the other calls go through to the
  // real shell.
  ui::Answer MessageBox(const std::string&, const std::string&, ui::Buttons, ui::Icon) override {
    return ui::Answer::kOk;
  }
  std::string BrowseForFolder(const std::string& title) override { return target_.BrowseForFolder(title); }
  void DoEvents() override { target_.DoEvents(); }
  [[noreturn]] void RunUntilEnd() override {
    target_.RunUntilEnd();
    std::abort();  // the call is declared to never return, which a virtual call does not carry
  }
  void RequestEnd(int exit_code) override { target_.RequestEnd(exit_code); }
  int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) override {
    return target_.SetTimer(interval, std::move(callback));
  }
  void KillTimer(int id) override { target_.KillTimer(id); }
  void Sleep(std::chrono::milliseconds duration) override { target_.Sleep(duration); }
  void Beep() override { target_.Beep(); }
  ui::Screen GetScreen() override { return target_.GetScreen(); }
  double TextWidthTwips(const ui::Font& font, const std::string& text) override {
    return target_.TextWidthTwips(font, text);
  }
  bool CanPaintGradient() override { return target_.CanPaintGradient(); }
  void Show(ui::BackgroundWindow& window) override { target_.Show(window); }
  void Unload(ui::BackgroundWindow& window) override { target_.Unload(window); }
  void ShowModal(ui::SelDirWindow& window) override { target_.ShowModal(window); }

 private:
  // Not owned; it has to outlive this object.
  ui::Shell& target_;
};

// The names are copied out, so two structures can be compared after one of the databases has been
// closed.
struct Table {
  std::string name;
  std::vector<std::string> fields;
};

// The ordinary tables, as the migration carries them.
std::vector<Table> OrdinaryTables(dao::Database& db) {
  std::vector<Table> tables;
  dao::TableDefs& defs = db.TableDefs();
  for (int i = 0, count = defs.Count(); i < count; ++i) {
    dao::TableDef& def = defs.Item(i);
    // DAO sets attribute bits on system and linked tables, so 0 leaves the local tables of the
    // user.
    if (def.Attributes() != 0)
      continue;
    Table table{def.Name(), {}};
    for (int j = 0, fields = def.Fields().Count(); j < fields; ++j)
      table.fields.push_back(def.Fields().Item(j).Name());
    tables.push_back(std::move(table));
  }
  return tables;
}

// The result points into `items` and is good only as long as the vector is unchanged. Letter case
// is ignored, as Jet does with names: "Cena" finds "CENA".
template <typename T>
const T* Find(const std::vector<T>& items, const std::string& name) {
  for (const T& item : items) {
    if (text::EqualsNoCase(item, name))
      return &item;
  }
  return nullptr;
}

const Table* FindTable(const std::vector<Table>& tables, const std::string& name) {
  for (const Table& t : tables) {
    if (text::EqualsNoCase(t.name, name))
      return &t;
  }
  return nullptr;
}

// `what` goes into the SQL as it stands, so a field name must come quoted, while `table` is quoted
// here. "*" counts all rows, a field only those where it is not Null: of 10 rows with 3 values, 10
// and 3.
long Count(dao::Database& db, const std::string& what, const std::string& table) {
  auto rs =
      db.OpenRecordset("SELECT COUNT(" + what + ") FROM " + dbupgrade::QuoteName(table), dao::dbOpenSnapshot);
  const std::optional<double> n = dao::ToNumber(rs->Fields().Item(0).Value());
  rs->Close();
  return n ? static_cast<long>(*n) : 0;
}

// With `stamp` the program's database version is written first and then read back, so the result
// is what the file really holds. That changes the file, so `path` must be a copy. A database
// without the property gives "".
std::string ReadStamp(dao::DBEngine& engine, const std::string& path, bool stamp) {
  auto db = engine.OpenDatabase(path);
  if (stamp)
    install::WriteDbVersion(db.get(), std::string(util::kDbVersionText));
  dao::Properties& properties = db->Properties();
  std::string version;
  if (dao::ExistsInCollection(&properties, util::kDbVersionProperty))
    version = dao::ToText(properties.Item(util::kDbVersionProperty).Value());
  db->Close();
  return version;
}

// What the user's tables lose in the new structure, with what they hold.
void FindDropped(dao::DBEngine& engine, const std::string& old_path, const std::string& template_path,
                 DatabaseCheck& check) {
  auto templ = engine.OpenDatabase(template_path);
  const std::vector<Table> new_tables = OrdinaryTables(*templ);
  templ->Close();
  auto old_db = engine.OpenDatabase(old_path);
  for (const Table& table : OrdinaryTables(*old_db)) {
    const Table* target = FindTable(new_tables, table.name);
    if (target == nullptr) {
      // An empty field name stands for the whole table. Its fields are not listed as well, and
      // `target` is null, so the loop below must not run.
      check.dropped.push_back({table.name, "", Count(*old_db, "*", table.name)});
      continue;
    }
    for (const std::string& field : table.fields) {
      if (Find(target->fields, field) == nullptr)
        check.dropped.push_back({table.name, field, Count(*old_db, dbupgrade::QuoteName(field), table.name)});
    }
  }
  old_db->Close();
}

// The rows of the tables both structures have, once the transfer has filled `new_path`.
void CountCarried(dao::DBEngine& engine, const std::string& new_path, const std::string& old_path,
                  DatabaseCheck& check) {
  auto old_db = engine.OpenDatabase(old_path);
  const std::vector<Table> old_tables = OrdinaryTables(*old_db);
  old_db->Close();
  auto new_db = engine.OpenDatabase(new_path);
  const std::vector<Table> new_tables = OrdinaryTables(*new_db);
  // Going through the old tables leaves out those that only the new structure has. The name and
  // the row count come from the new file.
  for (const Table& table : old_tables) {
    if (const Table* target = FindTable(new_tables, table.name))
      check.carried.push_back({target->name, Count(*new_db, "*", target->name)});
  }
  new_db->Close();
}

// One database's step 1 and stamping, on copies in `scratch`: the user's file is only read.
// `migrated_stamp` is the stamp it has once step 1 put the new structure in place, before step 3
// stamps it; that is where it stays when a later database fails step 1.
DatabaseCheck CheckDatabase(const DbListEntry& entry, int number, const std::string& payload,
                            const std::string& scratch, platform::Env& env, dao::DBEngine& engine,
                            ui::Shell& quiet, std::string& migrated_stamp) {
  DatabaseCheck check;
  check.file = entry.sFileName;
  const auto failed = [&](const Error& e) { check.errors.push_back(e.Description()); };
  // The number keeps the copies of different databases apart: the second one gets old2.mdb and
  // new2.mdb.
  const std::string old_copy = scratch + "old" + std::to_string(number) + ".mdb";
  const std::string new_copy = scratch + "new" + std::to_string(number) + ".mdb";
  // Everything below works on this copy, so if it cannot be made or read, the check of this
  // database ends with that error.
  if (!util::ResumeNext(failed, [&] {
        env.CopyFile(entry.sFileName, old_copy, true);
        check.version_before = ReadStamp(engine, old_copy, false);
      }))
    return check;
  // Until the transfer is through, step 1 has changed nothing, and the early returns below leave
  // this stamp as it is.
  migrated_stamp = check.version_before;
  if (!entry.bUpgrade) {
    // The stamping reaches every listed database, also one that is not migrated.
    util::ResumeNext(failed, [&] { check.version_after = ReadStamp(engine, old_copy, true); });
    return check;
  }
  // Stands for each failed migration below; a finished one overwrites it.
  check.version_after = check.version_before;
  const std::string template_path = payload + dbupgrade::TemplateName(entry.DbIndex);
  std::string conflicts;
  dbupgrade::CheckStructures(template_path, old_copy, conflicts, engine, quiet);
  check.conflicts = util::Lines(conflicts);
  // Runs after a conflict too, so that the report also names the losses. The transfer itself
  // starts only without conflicts and errors.
  util::ResumeNext(failed, [&] { FindDropped(engine, old_copy, template_path, check); });
  if (!check.conflicts.empty() || !check.errors.empty())
    return check;
  // The new database begins as the template, and the transfer fills it from the old copy.
  if (!util::ResumeNext(failed, [&] { env.CopyFile(template_path, new_copy, true); }))
    return check;
  std::string transfer;
  const bool carried =
      dbupgrade::AppendDefaults(new_copy, old_copy, nullptr, nullptr, nullptr, transfer, engine, quiet);
  for (const std::string& line : util::Lines(transfer)) {
    // The same text has two meanings: after a failed transfer each line is an error, after a
    // finished one each line but the heading is a row left behind.
    if (!carried)
      check.errors.push_back(line);
    else if (line.rfind(kTransferHeading, 0) != 0)
      check.skipped.push_back(line);
  }
  if (!carried)
    return check;
  util::ResumeNext(failed, [&] {
    CountCarried(engine, new_copy, old_copy, check);
    // The order matters: the next call stamps this same file, after which the stamp from step 1
    // could no longer be read.
    migrated_stamp = ReadStamp(engine, new_copy, false);
    check.version_after = ReadStamp(engine, new_copy, true);
  });
  return check;
}

// A failed step 1 ends the run before step 3 stamps anything. A conflict anywhere keeps every
// database as it is; otherwise those before the first that fails keep the new structure.
void StopAtFailure(CheckReport& report, const std::vector<std::string>& migrated) {
  bool conflict = false;
  for (const DatabaseCheck& db : report.databases)
    conflict = conflict || !db.conflicts.empty();
  // Starting as true after a conflict, it gives even the first database its old version.
  bool failed = conflict;
  for (std::size_t i = 0; i < report.databases.size(); ++i) {
    DatabaseCheck& db = report.databases[i];
    // Once set, it stays set. With three databases and an error in the second, the first gets
    // migrated[0] and the other two their version_before.
    failed = failed || !db.errors.empty();
    db.version_after = failed ? db.version_before : migrated[i];
  }
}

// The manifest pass as it would decide each entry.
std::vector<FileAction> ManifestActions(const UpgradeState& state, platform::Env& env) {
  std::vector<FileAction> actions;
  for (const deploy::CopyEntry& entry :
       deploy::ReadManifest(env, state.gsSourceDir, state.gsTargetDir, deploy::GetSystemFolder(env))) {
    const std::string target = util::EnsureBackslash(entry.target_folder) + entry.source_name;
    const bool exists = env.FileExists(target);
    // keep_existing matters only when the target is there; an entry with it whose target is
    // missing is still a "copy".
    actions.push_back({entry.keep_existing && exists ? "keep"
                       : exists                      ? "replace"
                                                     : "copy",
                       entry.source_name, target});
  }
  return actions;
}

CheckReport CheckInstallation(UpgradeState& state, platform::Env& env, ui::Shell& shell,
                              dao::DBEngine& engine) {
  CheckReport report;
  const auto failed = [&](const Error& e) { report.errors.push_back(e.Description()); };
  // A pointer, so that the folder can be made inside ResumeNext and still live until this function
  // returns, when the payload and the copies go with it.
  std::unique_ptr<ScratchFolder> scratch;
  if (!util::ResumeNext(failed, [&] { scratch = std::make_unique<ScratchFolder>(env); }))
    return report;
  state.gsSourceDir = scratch->Path() + "Upg";
  if (!util::ResumeNext(failed, [&] { env.CreateFolder(state.gsSourceDir); }))
    return report;
  if (!deploy::ExtractPayload(state, env, shell)) {
    report.errors.push_back("Chyba pri dekompresii " + std::string(deploy::kPayloadName));
    return report;
  }
  // CheckDatabase joins the template's name straight onto this path, so it needs the backslash
  // from here on.
  state.gsSourceDir = util::EnsureBackslash(state.gsSourceDir);
  if (!util::ResumeNext(failed, [&] { report.files = ManifestActions(state, env); }))
    return report;
  QuietShell quiet(shell);
  // Sized beforehand, as CheckDatabase writes into its own slot. A slot stays "" when the first
  // copy fails, but StopAtFailure does not read it, since that database has an error.
  std::vector<std::string> migrated(state.gDbList.size());
  // A failed database does not end the loop, so one check reports the problems of the whole list.
  for (std::size_t i = 0; i < state.gDbList.size(); ++i) {
    report.databases.push_back(CheckDatabase(state.gDbList[i], static_cast<int>(i + 1), state.gsSourceDir,
                                             scratch->Path(), env, engine, quiet, migrated[i]));
  }
  if (!report.Succeeds())
    StopAtFailure(report, migrated);
  return report;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < text.size();) {
    // Without a further space `find` gives npos, which min turns into the end of the text.
    // Repeated spaces make empty pieces, which are passed over: "a  b" gives "a" and "b".
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start)
      words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

CheckSwitch ReadCheckSwitch(const std::string& arguments) {
  CheckSwitch request;
  // Order counts: "dir=X /check --json" sets both flags and leaves "dir=X", but in "--json /check"
  // the first word stays in `rest`. A repeated switch goes there too.
  for (const std::string& word : Words(arguments)) {
    if (!request.check && text::EqualsNoCase(word, "/check"))
      request.check = true;
    else if (request.check && !request.json && word == "--json")
      request.json = true;
    else
      request.rest += (request.rest.empty() ? "" : " ") + word;
  }
  return request;
}

int RunCheck(platform::Env& env, ui::Shell& shell, const CheckSwitch& request) {
  UpgradeState state;
  try {
    // Optional, so that the redirection can end before the report is printed; if an exception
    // leaves the block, the destructor ends it.
    std::optional<OutputAside> aside;
    if (request.json)
      aside.emplace();
    state.gsComputerName = util::ComputerName(env);
    ParseCommandLine(request.rest, state, env, shell);
    frmBackground form(state, env, shell);
    form.window.lblTop.caption = "Kontrola upgradu Halvora verzia " + frmBackground::VersionText();
    form.window.caption = form.window.lblTop.caption;
    if (!request.json)
      form.Show();
    install::FindInstallFolder(true, state, env, shell, form.window);
    dao::DBEngine engine(env);
    install::BuildDbList(state, env, shell, engine);
    const CheckReport report = CheckInstallation(state, env, shell, engine);
    // Set before the wait below, because closing the window asks for the program's end with this
    // code.
    state.abort_exit_code = report.Succeeds() ? util::kExitDone : util::kExitFailed;
    if (request.json) {
      // The standard output has to be restored first, or the JSON would go to the error output.
      aside.reset();
      std::cout << ReportJson(report) << std::flush;
      return state.abort_exit_code;
    }
    // The report stays in the window's text box, which scrolls, until the user closes it.
    form.window.FullScreen(shell.GetScreen());
    form.window.rtbInfo.SetText(ReportText(report));
    shell.RunUntilEnd();  // ends the program with abort_exit_code once the window closes
    return state.abort_exit_code;
  } catch (const util::ProgramEnd& end) {
    // A ProgramEnd thrown on the way, as when the run ends early, becomes an ordinary return value
    // once the window and the redirection are undone.
    return end.exit_code;
  }
}

}  // namespace halv::app
