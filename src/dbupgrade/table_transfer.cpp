#include "dbupgrade/table_transfer.h"

#include <chrono>
#include <vector>

#include "dao/constants.h"
#include "dao/errors.h"
#include "dbupgrade/row_outcomes.h"
#include "ui/progress_bar.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {
namespace {

// How often the rows added so far are written to the file during a copy. The engine writes a
// table's new rows when the recordset closes; for a table of a million rows that write alone
// would keep the window from repainting for half a second.
constexpr std::chrono::milliseconds kFlushInterval{200};
constexpr long kRowsPerClockLook = 256;

bool IsBlank(const std::string& name) {
  return name.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::string QuoteName(const std::string& name) {
  return "[" + name + "]";
}

bool CopyTableData(dao::DBEngine& engine, dao::Database* db, const std::string& source,
                   const std::string& target, std::string& error_text, Progress& progress,
                   PostponedRows* postponed) {
  if (db == nullptr)
    return true;
  return CopyRows(engine, *db, source, *db, target, error_text, progress, postponed);
}

bool CopyRows(dao::DBEngine& engine, dao::Database& source_db, const std::string& source,
              dao::Database& target_db, const std::string& target, std::string& error_text,
              Progress& progress, PostponedRows* postponed) {
  if (IsBlank(source) || IsBlank(target))
    return true;
  RowOutcomes outcomes(target, error_text, postponed);
  const auto table_error = [&](const Error& e) {
    outcomes.Finish();
    error_text += "..." + e.Description() + "\r\n";
  };
  return util::ResumeNext(table_error, [&] {
    target_db.Execute("DELETE * FROM " + QuoteName(target));
    // What is pending reaches the file before the first new row does.
    engine.Idle(dao::dbRefreshCache);
    progress.YieldNow();

    // Rows whose values go in as they are stored are copied by SQL, in a fraction of the time;
    // a table with a row that a rule refuses, or whose values a field would change, row by row.
    if (&source_db == &target_db && target_db.AppendStoredRows(source, target, [&](double share) {
          progress.Draw(ui::CalcPercent(share, 1.0), target);
          progress.Yield();
        })) {
      return;
    }
    auto from = source_db.OpenRecordset("SELECT * FROM " + QuoteName(source), dao::dbOpenSnapshot);
    if (from->Eof()) {
      from->Close();
      return;
    }
    from->MoveLast();
    const long count = from->RecordCount();
    from->MoveFirst();
    auto to = target_db.OpenRecordset("SELECT * FROM " + QuoteName(target), dao::dbOpenDynaset);
    // Rows of tables with relations wait in batches too; their refusals come through outcomes.
    to->KeepRefusals();
    const auto settle = [&] { outcomes.Settle(to->TakeRefusals(), to->SettledUpdates()); };
    progress.Draw(0, target);

    // Each source field's partner in the target, found once by name; for one the target lacks,
    // the error the look-up gives, reported with every row as a failed assignment would be.
    dao::Fields& source_fields = from->Fields();
    const int field_count = source_fields.Count();
    std::vector<dao::Field*> partner(static_cast<std::size_t>(field_count), nullptr);
    std::vector<std::string> missing(static_cast<std::size_t>(field_count));
    for (int i = 0; i < field_count; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const std::string& name = source_fields.Item(i).Name();
      partner[k] = to->Fields().Find(name);
      if (partner[k] == nullptr)
        util::ResumeNext([&](const Error& e) { missing[k] = e.Description(); },
                         [&] { to->Fields().Item(name); });
    }

    long row = 0;
    auto last_flush = std::chrono::steady_clock::now();
    while (!from->Eof()) {
      ++row;
      // A full disk or a failing device is no fault of the row, and it took the rows written
      // before it along: the copy of the table ends.
      const auto unless_lost = [](const Error& e) {
        if (dao::LosesTransaction(e))
          throw e;
      };
      const auto row_error = [&](const Error& e) {
        unless_lost(e);
        outcomes.Fail(e);
      };
      dao::Database::NewRow& waiting = outcomes.Begin(row);
      util::ResumeNext(row_error, [&] { to->AddNew(); });
      for (int i = 0; i < field_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (partner[k] == nullptr) {
          row_error(Error(kErrInternal, missing[k]));
          continue;
        }
        util::ResumeNext(row_error, [&] {
          dao::Value value = source_fields.Item(i).Value();
          partner[k]->SetValue(value);
          if (postponed != nullptr)
            waiting.values.emplace_back(partner[k]->Name(), std::move(value));
        });
      }
      const auto refused = [&](const Error& e) {
        unless_lost(e);
        outcomes.Refuse(e);
      };
      if (util::ResumeNext(refused, [&] { to->Update(); })) {
        outcomes.Accept(to->AcceptedUpdates());
      } else {
        util::ResumeNext([](const Error&) {}, [&] { to->CancelUpdate(); });
      }
      settle();
      progress.Draw(ui::CalcPercent(static_cast<double>(row), static_cast<double>(count)), target);
      if (row % kRowsPerClockLook == 0 && std::chrono::steady_clock::now() - last_flush >= kFlushInterval) {
        engine.Idle(dao::dbRefreshCache);
        settle();
        last_flush = std::chrono::steady_clock::now();
        progress.YieldNow();
      } else {
        progress.Yield();
      }
      from->MoveNext();
    }
    to->Close();
    settle();
    progress.Draw(100, target);
    from->Close();
  });
}

}  // namespace halv::dbupgrade
