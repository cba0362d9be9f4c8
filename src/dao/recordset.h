#pragma once

// Recordset: the rows of a table or a SELECT. A snapshot (dbOpenSnapshot) only reads; a dynaset
// (dbOpenDynaset) of one table also appends rows (AddNew, field assignment, Update).
//
// Rows are read from the file as the recordset moves, never gathered in memory, so a recordset of
// any size takes the same memory. RecordCount counts the rows visited so far; after MoveLast it
// is exact. Moving back re-reads from the first row.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dao/catalogue.h"
#include "dao/field.h"
#include "dao/value.h"
#include "platform/error.h"

namespace halv::dao {

class AppendBatch;
class Connection;
class Statement;

// A waiting row that the file refused (Recordset::KeepRefusals): `update` counts the Updates of
// the recordset that accepted rows, from 1 for the first, up to the one that accepted it.
struct RefusedRow {
  long update;
  Error error;
};

class Recordset {
 public:
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;
  ~Recordset();

  int Type() const { return type_; }
  long RecordCount() const;
  // DAO's EOF and BOF: past the last row, before the first (both when there is no row).
  bool Eof() const;
  bool Bof() const;
  // The position of the current row from 0; -1 without a current row.
  long AbsolutePosition() const;

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  // Goes to the first row that meets `criteria` (a Jet expression over the fields, as a WHERE
  // clause writes it); NoMatch tells when there is none, and the current row then stays.
  void FindFirst(const std::string& criteria);
  bool NoMatch() const { return no_match_; }

  // Starts a new row: every field Null until assigned; fields left alone get their defaults.
  void AddNew();
  // Saves the new row. Throws for a Null in a required field, a field left to a default that
  // its rules refuse (a Null default of a required field, a text default longer than the field),
  // a duplicate key or a missing related row; the row then stays in the edit buffer. A row that cannot fail
  // (or, after KeepRefusals, whose refusal is taken later) may wait to be written with the next ones
  // (AppendBatch); every query that could see it writes it first.
  void Update();
  void CancelUpdate();

  // For a caller that takes the refusals of waiting rows from TakeRefusals rather than from
  // Update: rows of a table with relations may then wait too (AppendBatch), and a waiting row
  // that the file refuses when its batch is written is left out with the error that Update would
  // have raised for it, the other rows written. A caller that expects Update to raise every
  // refusal of its row never calls this.
  void KeepRefusals();
  // The waiting rows refused since the last call, in the order of their Updates.
  std::vector<RefusedRow> TakeRefusals();
  // How many Updates have accepted a row so far (the last one's RefusedRow::update) ...
  long AcceptedUpdates() const { return updates_; }
  // ... and how many of them are settled, less those whose rows still wait: every row up to
  // there is written or among the refusals.
  long SettledUpdates() const;

  dao::Fields& Fields() { return fields_; }

  // Ends the recordset; its writes are on disk afterwards.
  void Close();

 private:
  friend class Database;
  friend class Field;

  Recordset(std::shared_ptr<Connection> connection, std::string sql, std::vector<dao::Value> parameters,
            int type);
  void Require() const;
  // Puts the cursor on row `row`; false when the result has fewer rows.
  bool Sync(long row);
  dao::Value Read(int column);
  void Write(int column, dao::Value value);
  void CheckRequired() const;
  Statement& InsertStatement();
  // Writes the row now, raising its own error.
  void Insert();
  void Release();

  std::shared_ptr<Connection> connection_;
  std::string sql_;
  std::vector<dao::Value> parameters_;
  int type_;
  std::unique_ptr<Statement> cursor_;
  long position_ = 0;
  long cursor_row_ = -1;
  bool cursor_done_ = false;
  long total_ = -1;  // known row count, -1 while unknown
  long seen_ = 0;
  bool no_match_ = false;
  bool closed_ = false;

  // Appending (dynasets of one table).
  std::string table_;
  std::string schema_ = "main";  // of the file that holds table_ (a linked table's elsewhere)
  std::vector<ColumnInfo> table_columns_;
  std::vector<int> column_of_field_;  // index in table_columns_ of each field
  bool editing_ = false;
  bool wrote_ = false;
  std::vector<dao::Value> buffer_;
  std::vector<bool> assigned_;
  // The table's columns whose default the file refuses, each with the error of a row that
  // leaves the column out.
  std::vector<std::pair<std::size_t, Error>> refused_defaults_;
  std::map<std::vector<bool>, std::unique_ptr<Statement>> inserts_;
  std::vector<bool> last_mask_;
  Statement* last_insert_ = nullptr;
  std::unique_ptr<AppendBatch> batch_;
  long updates_ = 0;  // that accepted a row
  std::vector<RefusedRow> refusals_;
  std::vector<int> row_columns_;  // the row being saved: table columns and their values
  std::vector<dao::Value*> row_values_;

  dao::Fields fields_;
};

}  // namespace halv::dao
