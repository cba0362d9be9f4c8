#include "dbupgrade/structure_check.h"

#include <memory>
#include <vector>

#include "dao/dao_handles.h"
#include "dbupgrade/progress.h"
#include "dbupgrade/table_order.h"
#include "dbupgrade/table_transfer.h"
#include "platform/text.h"
#include "ui/progress_bar.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::dbupgrade {
namespace {

constexpr const char* kCaption = "Nahrávanie dát";
constexpr const char* kIncompleteTransfer =
    "Údaje sa nepodarilo úplne preniesť do novej štruktúry; databáza zostáva v pôvodnej štruktúre.\r\n\r\n";

struct SharedTable {
  std::string old_name;
  std::string attached_name;
  bool copied = false;
};

template <typename Fn>
void Skip(Fn&& fn) {
  util::ResumeNext([](const Error&) {}, std::forward<Fn>(fn));
}

dao::TableDef* FindTable(dao::Database& db, const std::string& name) {
  dao::TableDefs& tables = db.TableDefs();
  return dao::ExistsInCollection(&tables, name) ? &tables.Item(name) : nullptr;
}

// The shared tables, in the old database's catalogue order: its ordinary tables that the new
// database has too.
std::vector<SharedTable> FindSharedTables(dao::Database& old_db, dao::Database& new_db) {
  std::vector<SharedTable> shared;
  int count = 0;
  Skip([&] { count = old_db.TableDefs().Count(); });
  for (int i = 0; i < count; ++i) {
    Skip([&] {
      const dao::TableDef& t = old_db.TableDefs().Item(i);
      if (t.Attributes() == 0 && dao::ExistsInCollection(&new_db.TableDefs(), t.Name()))
        shared.push_back({t.Name(), "", false});
    });
  }
  return shared;
}

void Attach(dao::Database& new_db, const std::string& old_path, SharedTable& table) {
  std::string name = "_" + table.old_name;
  while (dao::ExistsInCollection(&new_db.TableDefs(), name))
    name = "_" + name;
  auto link = new_db.CreateTableDef(name);
  link->SetConnect(";DATABASE=" + old_path);
  link->SetSourceTableName(table.old_name);
  new_db.TableDefs().Append(std::move(link));
  table.attached_name = name;
  new_db.TableDefs().Refresh();
}

void ShowConflicts(ui::Shell& shell, const std::string& conflicts) {
  shell.MessageBox("Pri kontrole identity štruktúr sa našli tieto konflikty:\r\n\r\n" + conflicts +
                       "\r\n\r\nAplikujte najskôr najnovší upgrade; potom proces spustite znovu.",
                   "Kontrola štruktúr", ui::Buttons::kOkOnly, ui::Icon::kCritical);
}

// The order in which the shared tables are filled: as GetTableOrder lists them, then any shared
// table it did not list.
std::vector<SharedTable*> FillOrder(dao::Database& new_db, std::vector<SharedTable>& shared, long& total) {
  std::string order;
  Skip([&] { order = GetTableOrder(&new_db); });
  total = CountOccurrences(order, ";");
  std::vector<SharedTable*> result;
  while (!order.empty()) {
    const std::string entry = util::GetToken(order, ";");
    SharedTable* match = nullptr;
    for (SharedTable& t : shared) {
      // The new structure may spell a name in other letter case; it is the same table.
      if (!t.copied && !entry.empty() && text::EqualsNoCase(t.old_name, entry)) {
        match = &t;
        break;
      }
    }
    if (match != nullptr)
      match->copied = true;
    result.push_back(match);  // null: a table that is not carried, yet counts for the bar
  }
  for (SharedTable& t : shared) {
    if (!t.copied) {
      t.copied = true;
      result.push_back(&t);
      ++total;
    }
  }
  return result;
}

// True when every shared table was carried to its end; rows that failed one by one are listed
// in `error_text` all the same.
bool Transfer(dao::DBEngine& engine, dao::Database& new_db, std::vector<SharedTable>& shared,
              std::string& error_text, Progress& progress) {
  long total = 0;
  const std::vector<SharedTable*> order = FillOrder(new_db, shared, total);
  error_text.clear();
  // Every shared table is emptied first, referring tables before the tables they refer to: a
  // template row of one table would otherwise keep the rows it refers to from being replaced.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it != nullptr)
      Skip([&] { new_db.Execute("DELETE * FROM " + QuoteName((*it)->old_name)); });
  }
  long done = 0;
  bool complete = true;
  for (SharedTable* table : order) {
    if (table == nullptr)
      continue;
    if (!CopyTableData(engine, &new_db, table->attached_name, table->old_name, error_text, progress))
      complete = false;
    ++done;
    progress.Draw(ui::CalcPercent(static_cast<double>(done), static_cast<double>(total)), kCaption);
    progress.Yield();
  }
  if (!error_text.empty())
    error_text = "Chyby zistené pri oprave: \r\n" + error_text;
  return complete;
}

}  // namespace

bool CheckTableFields(dao::TableDef* old_table, dao::TableDef* new_table, std::string& text) {
  if (old_table == nullptr || new_table == nullptr) {
    text = "Nedefinovaný objekt.";
    return false;
  }
  bool complete = true;
  std::string new_name;
  Skip([&] { new_name = new_table->Name(); });
  int count = 0;
  Skip([&] { count = old_table->Fields().Count(); });
  for (int i = 0; i < count; ++i) {
    Skip([&] {
      const std::string& field = old_table->Fields().Item(i).Name();
      if (new_table->Fields().Find(field) == nullptr) {
        text += "Chýbajúce pole " + field + " v tabuľke " + new_name + "\r\n";
        complete = false;
      }
    });
  }
  return complete;
}

bool AppendDefaults(const std::string& new_path, const std::string& old_path, ui::PictureBox* bar,
                    ui::Label* label1, ui::Label* label2, std::string& error_text, dao::DBEngine& engine,
                    ui::Shell& shell) {
  bool result = true;
  const auto report = [&](const Error& e) {
    const std::string line = "AppendDefaults: " + e.Description();
    shell.MessageBox(line, ui::kProgramTitle, ui::Buttons::kOkOnly, ui::Icon::kNone);
    error_text += line + "\r\n";
    result = false;
  };
  Progress progress(bar, label1, label2, shell);
  std::unique_ptr<dao::Database> new_db;
  std::unique_ptr<dao::Database> old_db;
  util::ResumeNext(report, [&] {
    new_db = engine.OpenDatabase(new_path);
    // The new database is a work copy until the migration puts it in place with a flush.
    new_db->SkipDiskFlushes();
  });

  util::ResumeNext(report, [&] { old_db = engine.OpenDatabase(old_path); });
  util::ResumeNext(report, [&] {
    progress.Draw(0, kCaption);
    progress.YieldNow();
  });

  std::vector<SharedTable> shared;
  if (new_db && old_db) {
    shared = FindSharedTables(*old_db, *new_db);
    // From here the old rows are read through the attached tables only: a second connection to
    // the old file would stand in the way of the transaction that reads them.
    Skip([&] { old_db->Close(); });
    for (SharedTable& table : shared)
      Skip([&] { Attach(*new_db, old_path, table); });

    std::string conflicts;
    for (const SharedTable& table : shared) {
      Skip([&] {
        std::string text;
        dao::TableDef* attached =
            table.attached_name.empty() ? nullptr : FindTable(*new_db, table.attached_name);
        if (!CheckTableFields(attached, FindTable(*new_db, table.old_name), text))
          conflicts += text;
      });
    }
    error_text += conflicts;
    if (!error_text.empty()) {
      Skip([&] { ShowConflicts(shell, error_text); });
      result = false;
    } else if (!Transfer(engine, *new_db, shared, error_text, progress)) {
      // A table whose copy broke off would reach the new structure without rows that nobody can
      // name; the user's database then keeps its old structure.
      Skip([&] {
        shell.MessageBox(kIncompleteTransfer + error_text, ui::kProgramTitle, ui::Buttons::kOkOnly,
                         ui::Icon::kCritical);
      });
      result = false;
    }
  }

  if (new_db) {
    for (const SharedTable& table : shared) {
      if (!table.attached_name.empty())
        Skip([&] { new_db->TableDefs().Delete(table.attached_name); });
    }
    Skip([&] { new_db->TableDefs().Refresh(); });
  }
  Skip([&] {
    if (old_db)
      old_db->Close();
  });
  Skip([&] {
    if (new_db)
      new_db->Close();
  });
  Skip([&] {
    progress.Draw(100, kCaption);
    progress.YieldNow();
  });
  return result;
}

}  // namespace halv::dbupgrade
