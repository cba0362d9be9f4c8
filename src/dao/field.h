#pragma once

// Field and Fields: the columns of a table definition, and the values of the current row of a
// recordset. A recordset's field reads and writes its recordset's row; a table definition's
// field only describes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dao/value.h"

namespace halv::dao {

class Recordset;

// Field names match as Jet matches them: the same bytes first (the usual case, and cheap), then
// without regard to letter case.
bool SameFieldName(std::string_view a, std::string_view b);

class Field {
 public:
  // A new field for a table definition that is not appended yet (TableDef::CreateField).
  Field(std::string name, int type, int size);

  const std::string& Name() const { return name_; }
  int Type() const { return type_; }
  int Size() const { return size_; }
  bool Required() const { return required_; }
  // Jet's expression text of the default ("0", "\"abc\""); empty for none.
  const std::string& DefaultValue() const { return default_value_; }
  // Set before the table definition is appended.
  void SetRequired(bool required) { required_ = required; }
  void SetDefaultValue(std::string expression) { default_value_ = std::move(expression); }
  // A counter field numbers new rows by itself (COUNTER).
  bool IsCounter() const { return counter_; }

  // The value in the current row of the recordset; throws for a table definition's field and
  // when there is no current row.
  dao::Value Value() const;
  // Assigns the value of the row being added, converted to the field's type as Jet converts;
  // throws the conversion, range or length error at once.
  void SetValue(dao::Value value);

 private:
  friend class Fields;
  friend class Recordset;
  friend class TableDef;

  std::string name_;
  int type_ = 0;
  int size_ = 0;
  bool required_ = false;
  bool counter_ = false;
  std::string default_value_;
  std::string table_;  // for the error texts
  Recordset* recordset_ = nullptr;
  int column_ = -1;  // in the recordset's result
};

class Fields {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // By position from 0, or by name without regard to letter case; throws for a missing one.
  Field& Item(int index) const;
  Field& Item(std::string_view name) const;
  // The field of that name, or null.
  Field* Find(std::string_view name) const;
  // Adds a field to a table definition that is not appended yet.
  void Append(std::unique_ptr<Field> field);

  std::vector<std::unique_ptr<Field>>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::unique_ptr<Field>>::const_iterator end() const { return items_.end(); }

 private:
  friend class Recordset;
  friend class TableDef;
  friend class TableDefs;

  std::string owner_;
  bool appendable_ = false;
  std::vector<std::unique_ptr<Field>> items_;
  mutable std::size_t hint_ = 0;  // where Find looks first
};

}  // namespace halv::dao
