#pragma once

// What became of each row of one table's copy, told in the order of the rows, although the
// engine tells the refusal of a row that waited in its batch only when the batch is written,
// after later rows were added (Recordset::KeepRefusals): the lines of `error_text` and the
// postponed rows come out as if every row's Update had answered at once.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dao/database.h"
#include "dao/recordset.h"
#include "dbupgrade/postponed_rows.h"
#include "platform/error.h"

namespace halv::dbupgrade {

class RowOutcomes {
 public:
  // Rows of table `table`; with `postponed`, a row refused for want of its related row waits
  // there instead of being reported.
  RowOutcomes(std::string table, std::string& error_text, PostponedRows* postponed);

  // Starts row `number` of the copy; its values go to the answer as they are assigned.
  dao::Database::NewRow& Begin(long number);
  // A failure of the current row that leaves it in the copy (a field that keeps its default).
  void Fail(const Error& e);
  // The current row is refused, or accepted by Update number `update` of the target.
  void Refuse(const Error& e);
  void Accept(long update);
  // What the target tells of the rows it made wait: those refused, and how many Updates are
  // settled. The rows settled go out.
  void Settle(std::vector<dao::RefusedRow> refused, long settled);
  // Tells every row started so far as it stands: the copy ends.
  void Finish();

 private:
  struct Row {
    long number;
    long update = 0;  // that accepted it; 0 while none did
    dao::Database::NewRow values;
    std::string lines;
    std::optional<Error> refusal;
  };
  void Tell(Row& row);

  std::string table_;
  std::string& error_text_;
  PostponedRows* postponed_;
  std::deque<Row> rows_;  // not told yet
};

}  // namespace halv::dbupgrade
