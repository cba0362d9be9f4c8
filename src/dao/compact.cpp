#include "dao/collation.h"
#include "dao/connection.h"
#include "dao/engine.h"
#include "dao/errors.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"
#include "platform/held.h"
#include "util/utf8_path.h"

namespace halv::dao {
namespace {

// Points every text column of a compacted copy at the collation of `language` and rebuilds the
// indexes in that order. The schema texts are ours, so each collation is written one way only.
void ChangeLanguage(platform::Env& env, const std::string& path, int from, int to) {
  {
    auto c = Connection::Open(env, path);
    c->Exec("PRAGMA writable_schema = ON");
    Statement s(*c, "UPDATE sqlite_schema SET sql = replace(sql, ?, ?) WHERE sql IS NOT NULL");
    s.Bind(1, Value("COLLATE " + QuoteName(CollationName(from))));
    s.Bind(2, Value("COLLATE " + QuoteName(CollationName(to))));
    s.Step();
    c->Exec("PRAGMA writable_schema = OFF");
    c->Exec("PRAGMA user_version = " + std::to_string(to));
  }
  // A fresh connection reads the changed schema.
  auto c = Connection::Open(env, path);
  c->Exec("REINDEX");
}

}  // namespace

void DBEngine::CompactDatabase(const std::string& source, const std::string& destination,
                               const std::string& locale) {
  if (!env_.FileExists(source))
    throw FileNotFound(source);
  if (env_.FileExists(destination))
    throw DatabaseExists(destination);
  // Anyone who has the database open holds its file, this process included.
  if (platform::IsHeld(env_.HostPath(source)))
    throw DatabaseInUse(source);
  const std::filesystem::path target = env_.HostPath(destination);
  int from = 0;
  {
    auto c = Connection::Open(env_, source);
    from = c->Language();
    const int to = locale.empty() ? from : LanguageOfLocale(locale);
    try {
      {
        // Finished before the source closes: a statement still alive would keep it open.
        Statement vacuum(*c, "VACUUM INTO ?");
        vacuum.Bind(1, Value(util::Utf8Path(target)));
        vacuum.Step();
      }
      c->Close();
      if (to != from)
        ChangeLanguage(env_, destination, from, to);
    } catch (const Error& e) {
      try {
        c->Close();
      } catch (const Error&) {
        // The failure reported is the compaction's.
      }
      try {
        if (env_.FileExists(destination))
          env_.DeleteFile(destination);
      } catch (const Error&) {
        // What is left of the copy stays; the failure reported is the compaction's.
      }
      throw Error(e.Number(),
                  "Databázu '" + source + "' nemožno zhutniť do '" + destination + "': " + e.Description());
    }
  }
}

}  // namespace halv::dao
