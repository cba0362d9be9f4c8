#include "dbupgrade/structure_check.h"

#include <memory>
#include <vector>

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

// The table of that name (letter case aside, as Jet compares names), or null when there is
// none. A catalogue that cannot be read throws: it is no catalogue without the table.
dao::TableDef* FindTable(dao::Database& db, const std::string& name) {
  dao::TableDefs& tables = db.TableDefs();
  for (int i = 0, count = tables.Count(); i < count; ++i) {
    if (text::EqualsNoCase(tables.Item(i).Name(), name))
      return &tables.Item(i);
  }
  return nullptr;
}

// The shared tables, in the old database's catalogue order: its ordinary tables that are
// ordinary tables of the new database too. A link of the new database is never filled, wherever
// it leads. Either catalogue that cannot be read whole throws, so that a damaged database never
// passes for one without tables.
std::vector<SharedTable> FindSharedTables(dao::Database& old_db, dao::Database& new_db) {
  new_db.TableDefs().Count();  // read even when the old database has no tables to look up there
  std::vector<SharedTable> shared;
  dao::TableDefs& old_tables = old_db.TableDefs();
  for (int i = 0, count = old_tables.Count(); i < count; ++i) {
    const dao::TableDef& t = old_tables.Item(i);
    if (t.Attributes() != 0)
      continue;
    const dao::TableDef* target = FindTable(new_db, t.Name());
    if (target != nullptr && target->Attributes() == 0)
      shared.push_back({t.Name(), "", false});
  }
  return shared;
}

void Attach(dao::Database& new_db, const std::string& old_path, SharedTable& table) {
  std::string name = "_" + table.old_name;
  while (FindTable(new_db, name) != nullptr)
    name = "_" + name;
  auto link = new_db.CreateTableDef(name);
  link->SetConnect(";DATABASE=" + old_path);
  link->SetSourceTableName(table.old_name);
  new_db.TableDefs().Append(std::move(link));
  table.attached_name = name;
  new_db.TableDefs().Refresh();
}

// The fields of the old tables that the new structure lacks, as CheckTableFields lists them.
std::string FindConflicts(dao::Database& new_db, const std::vector<SharedTable>& shared) {
  std::string conflicts;
  for (const SharedTable& table : shared) {
    std::string text;
    if (!CheckTableFields(FindTable(new_db, table.attached_name), FindTable(new_db, table.old_name), text))
      conflicts += text;
  }
  return conflicts;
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
  // Every shared table is emptied first, all at once: a template row of one table would
  // otherwise keep the rows it refers to from being replaced, and template rows may refer to
  // each other. When a table that is not carried refers to them, they are emptied one by one,
  // referring tables before the tables they refer to, each as far as its rows are free.
  std::vector<std::string> names;
  for (const SharedTable* table : order) {
    if (table != nullptr)
      names.push_back(table->old_name);
  }
  if (!util::ResumeNext([](const Error&) {}, [&] { new_db.EmptyTables(names); })) {
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      Skip([&] { new_db.Execute("DELETE * FROM " + QuoteName(*it)); });
  }
  long done = 0;
  bool complete = true;
  PostponedRows postponed;
  for (SharedTable* table : order) {
    if (table == nullptr)
      continue;
    if (!CopyTableData(engine, &new_db, table->attached_name, table->old_name, error_text, progress,
                       &postponed))
      complete = false;
    ++done;
    progress.Draw(ui::CalcPercent(static_cast<double>(done), static_cast<double>(total)), kCaption);
    progress.Yield();
  }
  // Rows that came before the rows they refer to get in once those are there.
  if (!util::ResumeNext([&](const Error& e) { error_text += "..." + e.Description() + "\r\n"; },
                        [&] { postponed.Retry(new_db, error_text); }))
    complete = false;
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
  const std::string& new_name = new_table->Name();
  dao::Fields& old_fields = old_table->Fields();
  for (int i = 0, count = old_fields.Count(); i < count; ++i) {
    const std::string& field = old_fields.Item(i).Name();
    if (new_table->Fields().Find(field) == nullptr) {
      text += "Chýbajúce pole " + field + " v tabuľke " + new_name + "\r\n";
      complete = false;
    }
  }
  return complete;
}

bool CheckStructures(const std::string& template_path, const std::string& old_path, std::string& error_text,
                     dao::DBEngine& engine, ui::Shell& shell) {
  std::string conflicts;
  Skip([&] {
    auto templ = engine.OpenDatabase(template_path);
    auto old_db = engine.OpenDatabase(old_path);
    for (const SharedTable& table : FindSharedTables(*old_db, *templ)) {
      std::string text;
      if (!CheckTableFields(FindTable(*old_db, table.old_name), FindTable(*templ, table.old_name), text))
        conflicts += text;
    }
    old_db->Close();
    templ->Close();
  });
  if (conflicts.empty())
    return true;
  Skip([&] { ShowConflicts(shell, conflicts); });
  error_text += conflicts;
  return false;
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
    auto db = engine.OpenDatabase(new_path);
    // The new database is a work copy until the migration puts it in place with a flush.
    db->UseAsWorkCopy();
    new_db = std::move(db);
  });

  util::ResumeNext(report, [&] {
    auto db = engine.OpenDatabase(old_path);
    // A damaged page would show only half way through the copy, as a fault of the work copy
    // that reads it, or never (a page of an index): the user's file is checked whole first.
    db->CheckIntegrity();
    old_db = std::move(db);
  });
  util::ResumeNext(report, [&] {
    progress.Draw(0, kCaption);
    progress.YieldNow();
  });

  std::vector<SharedTable> shared;
  if (new_db && old_db) {
    // The user's file stays as it is whatever a statement of the migration names: every link to
    // it reads it only, those of the template too.
    bool ready = util::ResumeNext(report, [&] {
      new_db->ReachReadOnly(old_path);
      shared = FindSharedTables(*old_db, *new_db);
    });
    // From here the old rows are read through the attached tables only: a second connection to
    // the old file would stand in the way of the transaction that reads them.
    Skip([&] { old_db->Close(); });
    // A table that could not be attached or checked would lose its rows without a word.
    ready = ready && util::ResumeNext(report, [&] {
              for (SharedTable& table : shared)
                Attach(*new_db, old_path, table);
            });
    std::string conflicts;
    ready = ready && util::ResumeNext(report, [&] { conflicts = FindConflicts(*new_db, shared); });
    error_text += conflicts;
    if (!ready) {
      // Told by `report`; nothing is carried.
    } else if (!error_text.empty()) {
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
