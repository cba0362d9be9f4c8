#include "dbupgrade/row_outcomes.h"

#include <utility>

#include "dao/errors.h"

namespace halv::dbupgrade {

RowOutcomes::RowOutcomes(std::string table, std::string& error_text, PostponedRows* postponed)
    : table_(std::move(table)), error_text_(error_text), postponed_(postponed) {}

dao::Database::NewRow& RowOutcomes::Begin(long number) {
  rows_.push_back(Row{number, 0, dao::Database::NewRow{table_, {}}, {}, std::nullopt});
  return rows_.back().values;
}

void RowOutcomes::Fail(const Error& e) {
  rows_.back().lines += RowLine(table_, rows_.back().number, e);
}

void RowOutcomes::Refuse(const Error& e) {
  rows_.back().refusal = e;
}

void RowOutcomes::Accept(long update) {
  rows_.back().update = update;
}

void RowOutcomes::Settle(std::vector<dao::RefusedRow> refused, long settled) {
  auto row = rows_.begin();
  for (dao::RefusedRow& r : refused) {
    while (row != rows_.end() && row->update != r.update)
      ++row;
    if (row != rows_.end())
      row->refusal = std::move(r.error);
  }
  while (!rows_.empty() && rows_.front().update <= settled) {
    Tell(rows_.front());
    rows_.pop_front();
  }
}

void RowOutcomes::Finish() {
  for (Row& row : rows_)
    Tell(row);
  rows_.clear();
}

void RowOutcomes::Tell(Row& row) {
  error_text_ += row.lines;
  if (!row.refusal)
    return;
  if (postponed_ != nullptr && row.refusal->Number() == dao::kJetRelatedRecordRequired) {
    postponed_->Add(std::move(row.values), row.number);
  } else {
    error_text_ += RowLine(table_, row.number, *row.refusal);
  }
}

}  // namespace halv::dbupgrade
