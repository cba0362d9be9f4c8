#pragma once

// Step 2 of the upgrade: the code lists that Halvora ships with its data (calendar, expression
// texts, diagnoses, standard texts) refreshed from the code-list template "UpgD.mdb". The target's
// tables are linked into the open template under their own names, so that one statement can read
// the template's "upg_" table and write the target's table; the links are removed afterwards.

#include <functional>
#include <string>

#include "dao/database.h"
#include "platform/env.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::dbupgrade {

// What the code-list update works with: the run's folders and flags, the machine, the window,
// the upgrader's progress bar and the upgrader's error log, to which entries are appended.
struct CodeListContext {
  const UpgradeState& state;
  platform::Env& env;
  ui::Shell& shell;
  std::function<void(int percent, const std::string& caption)> show_progress;
  std::string& error_log;
};

// The separator of the statements of a script (letter case ignored, not part of a statement).
inline constexpr const char* kScriptSeparator = ";\r\n\r\n";

// The calendar of the main database gsTargetDir + "Data\Halvora.mdb": the user's own days stay,
// every shipped day comes anew. True when every statement ran.
bool UpdateMainCalendar(CodeListContext& ctx, dao::Database& templ);

// The calendar and the expression texts of the data database gsTargetDir + "Data\HalvDta.mdb",
// then its standard texts; with gbUpdateLinked the same, and the diagnoses too, for the shared
// data database that "LinkedDBPath" of "Halvora.ini" names, unless that is the local one. True
// when every script ran and no step of its own failed; the standard texts do not count.
// "LinkedDBPath" is a path, or an ODBC connect text enclosed in one character at each end, such
// as "[ODBC;DRIVER={PostgreSQL Unicode};SERVER=db;DATABASE=halvora;UID=halv;PWD=...]" (not in
// double quotes, which the INI reading takes off): the shared code lists then live on that
// database server, and the password goes to the server only, never to a message or a log.
bool UpdateDataCodeLists(CodeListContext& ctx, dao::Database& templ);

// Links the `tables` (a list "a;b;") of the database `target` (a path or an ODBC connect text
// enclosed in one character at each end) into `templ`, runs the statements of `script` in
// `templ`, drawing the progress with `caption` after each, and removes the links. A failing
// statement gets the entry "Upgrade dát: " + its description + CR LF and the next one runs.
// True when nothing failed. On a file, what the statements before a failing one did stays; on
// an ODBC source, the statements run in one transaction that is kept only when the answer is
// true, so that the server's tables are as they were after a script that failed anywhere.
bool RunDataScript(CodeListContext& ctx, dao::Database& templ, const std::string& target,
                   const std::string& tables, std::string script, const std::string& caption);

// The connect text of a link to `target`: ";DATABASE=" + the path, or for an ODBC text enclosed in
// one character at each end ("?ODBC;*", letter case ignored) the text inside the enclosure.
std::string LinkConnect(const std::string& target);

// Links every table of the list `tables` into `db` under prefix + name + suffix, replacing a
// table definition of that name. Every failure is ignored: a table that cannot be reached shows
// when a statement uses it.
void AttachTables(const std::string& tables, dao::Database& db, const std::string& connect,
                  const std::string& prefix, const std::string& suffix);
// Removes the links that AttachTables made, ignoring every failure.
void DetachTables(const std::string& tables, dao::Database& db, const std::string& prefix,
                  const std::string& suffix);

// Writes `text` as the whole file `path`. False for an empty path; otherwise whether a file of that
// path exists afterwards (a failed write is not reported otherwise).
bool WriteTextFile(platform::Env& env, const std::string& path, const std::string& text);

// The name of the file by which the update tells whether a database path leads into the local
// data folder: "tmp_" + computer name + "_" + yymmddhhnnss + ".txt", in lower case.
std::string ProbeFileName(const std::string& computer_name, const platform::LocalTime& now);

}  // namespace halv::dbupgrade
