#include "dbupgrade/code_list_update.h"

#include <memory>
#include <string>

#include "dao/dao_handles.h"
#include "dbupgrade/standard_texts.h"
#include "dbupgrade/table_order.h"
#include "platform/text.h"
#include "ui/progress_bar.h"
#include "util/ini.h"
#include "util/like.h"
#include "util/resume_next.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace halv::dbupgrade {
namespace {

constexpr const char* kMainTables = "tbl_kalendar;";
constexpr const char* kDataTables = "tbl_kalendar;tbl_diagnozy;tbl_vyrazstdtexty;";
constexpr const char* kMainCaption = "Dáta Halvora.mdb";
constexpr const char* kDataCaption = "Dáta Halvora";
constexpr const char* kTextsCaption = "Štandardné texty";
constexpr const char* kShippedTexts = "upg_tbl_StandartneTexty";

// The user's calendar days (bol_readonly false) stay; every shipped day comes anew.
std::string CalendarScript() {
  return std::string("DELETE FROM tbl_Kalendar WHERE bol_readonly = True") + kScriptSeparator +
         "INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar";
}

std::string DataScript() {
  return CalendarScript() + kScriptSeparator + "DELETE * FROM tbl_vyrazstdtexty" + kScriptSeparator +
         "INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_vyrazstdtexty";
}

// The shared data database also gets the shipped diagnoses; the local one keeps its own.
std::string LinkedScript() {
  return DataScript() + kScriptSeparator + "DELETE * FROM tbl_diagnozy" + kScriptSeparator +
         "INSERT INTO tbl_diagnozy SELECT * FROM upg_tbl_diagnozy";
}

auto DataEntry(CodeListContext& ctx, bool& answer) {
  return [&ctx, &answer](const Error& e) {
    ctx.error_log += "Upgrade dát: " + e.Description() + "\r\n";
    answer = false;
  };
}

void Ignore(const Error&) {}

// An ODBC connect text stored with one enclosing character at each end (letter case ignored).
bool IsEnclosedOdbc(const std::string& target) {
  return util::Like(target, "?ODBC;*");
}

// The text without the spaces at its ends (only spaces, as the scripts are written).
std::string TrimSpaces(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TwoDigits(int n) {
  return util::Format00(n % 100);
}

// Whether `setting` leads to the installation's own data folder: a probe file written beside the
// database it names shows up there. The probe is removed again whatever the answer.
bool NamesLocalDataFolder(CodeListContext& ctx, const std::string& setting) {
  const std::string probe = ProbeFileName(ctx.state.gsComputerName, ctx.env.Now());
  std::string file_name;
  // A setting naming no existing file gives no folder, and the probe goes to the current folder.
  const std::string folder = util::DirOfFile(ctx.env, setting, true, file_name);
  WriteTextFile(ctx.env, folder + probe, " ");
  ctx.shell.DoEvents();
  const bool seen = ctx.env.FileExists(ctx.state.gsTargetDir + "\\Data\\" + probe);
  util::ResumeNext(Ignore, [&] { ctx.env.DeleteFile(folder + probe); });
  return seen;
}

}  // namespace

std::string LinkConnect(const std::string& target) {
  if (IsEnclosedOdbc(target)) {
    const std::u32string chars = text::ToUtf32(target);
    return text::ToUtf8(std::u32string_view(chars).substr(1, chars.size() - 2));
  }
  return ";DATABASE=" + target;
}

void AttachTables(const std::string& tables, dao::Database& db, const std::string& connect,
                  const std::string& prefix, const std::string& suffix) {
  std::string list = tables;
  while (!list.empty()) {
    const std::string name = util::GetToken(list, ";");
    if (name.empty())
      continue;
    const std::string local = prefix + name + suffix;
    // A link left behind by an interrupted run gives way to the new one.
    if (dao::ExistsInCollection(&db.TableDefs(), local)) {
      util::ResumeNext(Ignore, [&] { db.TableDefs().Delete(local); });
      util::ResumeNext(Ignore, [&] { db.TableDefs().Refresh(); });
    }
    util::ResumeNext(Ignore, [&] {
      std::unique_ptr<dao::TableDef> link = db.CreateTableDef(local);
      link->SetConnect(connect);
      link->SetSourceTableName(name);
      db.TableDefs().Append(std::move(link));
    });
    util::ResumeNext(Ignore, [&] { db.TableDefs().Refresh(); });
  }
}

void DetachTables(const std::string& tables, dao::Database& db, const std::string& prefix,
                  const std::string& suffix) {
  std::string list = tables;
  while (!list.empty()) {
    const std::string name = util::GetToken(list, ";");
    if (name.empty())
      continue;
    util::ResumeNext(Ignore, [&] { db.TableDefs().Delete(prefix + name + suffix); });
    util::ResumeNext(Ignore, [&] { db.TableDefs().Refresh(); });
  }
}

bool WriteTextFile(platform::Env& env, const std::string& path, const std::string& text) {
  if (path.empty())
    return false;
  util::ResumeNext(Ignore, [&] { env.WriteFile(path, text); });
  return env.FileExists(path);
}

std::string ProbeFileName(const std::string& computer_name, const platform::LocalTime& now) {
  return text::ToLower("tmp_" + computer_name + "_" + TwoDigits(now.year) + TwoDigits(now.month) +
                       TwoDigits(now.day) + TwoDigits(now.hour) + TwoDigits(now.minute) +
                       TwoDigits(now.second) + ".txt");
}

bool RunDataScript(CodeListContext& ctx, dao::Database& templ, const std::string& target,
                   const std::string& tables, std::string script, const std::string& caption) {
  bool answer = true;
  const auto record = DataEntry(ctx, answer);
  util::ResumeNext(record, [&] { ctx.show_progress(0, caption); });
  util::ResumeNext(record, [&] { AttachTables(tables, templ, LinkConnect(target), "", ""); });
  const long total = CountOccurrences(script, kScriptSeparator) + 1;
  long done = 0;
  // A database server takes the script whole or not at all, so that the code lists the users
  // share are never half replaced. A file keeps what each statement did.
  const bool whole = IsEnclosedOdbc(target);
  if (whole)
    util::ResumeNext(record, [&] { templ.BeginTrans(); });
  while (!script.empty()) {
    const std::string statement = util::GetToken(script, kScriptSeparator);
    // The engine leaves out the rows that break a key or a rule (a shipped day the user already
    // has) without complaint; only a statement that cannot run at all is an error.
    if (!TrimSpaces(statement).empty())
      util::ResumeNext(record, [&] { templ.Execute(statement); });
    ++done;
    util::ResumeNext(record, [&] { ctx.show_progress(ui::CalcPercent(done, total), caption); });
  }
  if (whole && answer)
    util::ResumeNext(record, [&] { templ.CommitTrans(); });
  else if (whole)
    templ.Rollback();
  util::ResumeNext(record, [&] { DetachTables(tables, templ, "", ""); });
  return answer;
}

bool UpdateMainCalendar(CodeListContext& ctx, dao::Database& templ) {
  bool answer = true;
  util::ResumeNext(DataEntry(ctx, answer), [&] {
    const std::string target = util::EnsureBackslash(ctx.state.gsTargetDir) + "Data\\Halvora.mdb";
    if (!RunDataScript(ctx, templ, target, kMainTables, CalendarScript(), kMainCaption))
      answer = false;
  });
  return answer;
}

bool UpdateDataCodeLists(CodeListContext& ctx, dao::Database& templ) {
  bool answer = true;
  const auto record = DataEntry(ctx, answer);
  const std::string target = util::EnsureBackslash(ctx.state.gsTargetDir) + "Data\\HalvDta.mdb";
  util::ResumeNext(record, [&] {
    if (!RunDataScript(ctx, templ, target, kDataTables, DataScript(), kDataCaption))
      answer = false;
  });
  util::ResumeNext(record,
                   [&] { MergeStandardTexts(ctx, templ, target, kShippedTexts, false, kTextsCaption); });
  if (!ctx.state.gbUpdateLinked)
    return answer;

  const std::string setting = util::ReadIniValue(
      ctx.env, "Database", "LinkedDBPath", "", util::EnsureBackslash(ctx.state.gsTargetDir) + "Halvora.ini");
  bool is_local = false;
  // An ODBC source has no folder to probe.
  if (!IsEnclosedOdbc(setting))
    util::ResumeNext(record, [&] { is_local = NamesLocalDataFolder(ctx, setting); });
  if (is_local)
    return answer;  // the local data database, updated above
  util::ResumeNext(record, [&] {
    if (!RunDataScript(ctx, templ, setting, kDataTables, LinkedScript(), kDataCaption))
      answer = false;
  });
  util::ResumeNext(record,
                   [&] { MergeStandardTexts(ctx, templ, setting, kShippedTexts, false, kTextsCaption); });
  return answer;
}

}  // namespace halv::dbupgrade
