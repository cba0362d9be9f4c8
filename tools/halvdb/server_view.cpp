#include "halvdb/server_view.h"

#include <set>
#include <stdexcept>

#include "dao/constants.h"
#include "dao/odbc/odbc_handles.h"
#include "dao/odbc/odbc_table.h"
#include "platform/text.h"
#include "util/private_folder.h"

namespace halv::halvdb {

bool IsOdbcSource(const std::string& file) {
  return file.size() >= 5 && text::EqualsNoCase(file.substr(0, 5), "ODBC;");
}

ServerView::ServerView(dao::DBEngine& engine, platform::Env& env, const std::string& connect) {
  // Asked first, so that a source out of reach fails before anything is made.
  std::vector<std::string> tables;
  {
    dao::odbc::OdbcConnection server(connect.substr(5));
    tables = dao::odbc::ListTables(server);
  }
  folder_ = util::MakePrivateFolder("halvdb-");
  if (folder_.empty())
    throw std::runtime_error("Dočasný priečinok pre pohľad na zdroj ODBC sa nedá vytvoriť.");
  try {
    db_ = engine.CreateDatabase(env.WindowsPath(folder_ / "server.mdb"), dao::dbLangCzech);
    // A name that two schemas share is linked once, from the first schema the server lists.
    std::set<std::string> linked;
    for (const std::string& source : tables) {
      const std::string name = source.substr(source.find('.') + 1);
      if (!linked.insert(text::FoldCase(name)).second)
        continue;
      auto td = db_->CreateTableDef(name);
      td->SetConnect(connect);
      td->SetSourceTableName(source);
      db_->TableDefs().Append(std::move(td));
    }
  } catch (...) {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

ServerView::~ServerView() {
  db_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace halv::halvdb
