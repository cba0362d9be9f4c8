#include "dbupgrade/postponed_rows.h"

#include <utility>

namespace halv::dbupgrade {

std::string RowLine(const std::string& table, long number, const Error& e) {
  return "Tabuľka " + table + ", záznam " + std::to_string(number) + ": " + e.Description() + "\r\n";
}

void PostponedRows::Add(dao::Database::NewRow row, long number) {
  rows_.push_back(std::move(row));
  numbers_.push_back(number);
}

void PostponedRows::Retry(dao::Database& db, std::string& error_text) {
  if (rows_.empty())
    return;
  const std::vector<std::optional<Error>> refused = db.AppendTogether(rows_);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (refused[i])
      error_text += RowLine(rows_[i].table, numbers_[i], *refused[i]);
  }
  rows_.clear();
  numbers_.clear();
}

}  // namespace halv::dbupgrade
