/*
 * Finds fields and indexes by position or name and passes field values through to the recordset. A
 * Field holds no value itself: with a recordset attached it reads and writes through its column
 * number, and without one it only describes a column and throws. Append relies on Find, so names
 * that differ only in case count as duplicates.
 */
#include "dao/field.h"

#include "dao/errors.h"
#include "dao/index.h"
#include "dao/recordset.h"
#include "platform/text.h"

namespace halv::dao {

bool SameFieldName(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b)
    return true;
  bool ascii = true;
  for (char c : a)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  for (char c : b)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Names with other than ASCII letters need the full comparison. It comes before the length test,
  // so names of unequal byte length reach it too.
  if (!ascii)
    return text::EqualsNoCase(a, b);
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

Field::Field(std::string name, int type, int size) : name_(std::move(name)), type_(type), size_(size) {}

dao::Value Field::Value() const {
  // A null recordset marks a field of a table definition.
  if (recordset_ == nullptr)
    throw InvalidOperation("pole " + name_ + " definície tabuľky nemá hodnotu");
  return recordset_->Read(column_);
}

void Field::SetValue(dao::Value value) {
  if (recordset_ == nullptr)
    throw InvalidOperation("pole " + name_ + " definície tabuľky nemá hodnotu");
  recordset_->Write(column_, std::move(value));
}

Field& Fields::Item(int index) const {
  if (index < 0 || index >= Count())
    throw ItemNotFound("Fields", std::to_string(index));
  return *items_[static_cast<std::size_t>(index)];
}

Field* Fields::Find(std::string_view name) const {
  // Rows are mostly filled field after field, so the one after the last found comes first.
  if (hint_ < items_.size() && items_[hint_]->name_ == name)
    return items_[hint_++].get();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->name_ == name) {
      hint_ = i + 1;
      return items_[i].get();
    }
  }
  // Runs only after no name matched byte for byte, so an exact match wins over one that differs in
  // case. The hint stays as it was.
  for (const auto& f : items_) {
    if (SameFieldName(f->name_, name))
      return f.get();
  }
  return nullptr;
}

Field& Fields::Item(std::string_view name) const {
  Field* f = Find(name);
  if (f == nullptr)
    throw owner_.empty() ? ItemNotFound("Fields", name) : FieldNotFound(owner_, name);
  return *f;
}

void Fields::Append(std::unique_ptr<Field> field) {
  if (!appendable_)
    throw InvalidOperation("pole sa dá pridať len do novej definície tabuľky");
  // The check precedes the move into items_, so a refused field leaves the collection unchanged.
  if (Find(field->Name()) != nullptr)
    throw FieldExists(owner_, field->Name());
  field->table_ = owner_;
  items_.push_back(std::move(field));
}

std::string Index::Fields() const {
  std::string out;
  for (const auto& [name, descending] : columns_) {
    if (!out.empty())
      out += ';';
    // Columns a ascending and b descending give "+a;-b".
    out += (descending ? "-" : "+") + name;
  }
  return out;
}

const Index& Indexes::Item(int index) const {
  if (index < 0 || index >= Count())
    throw ItemNotFound("Indexes", std::to_string(index));
  return items_[static_cast<std::size_t>(index)];
}

const Index& Indexes::Item(std::string_view name) const {
  for (const Index& i : items_) {
    if (text::EqualsNoCase(i.Name(), name))
      return i;
  }
  throw ItemNotFound("Indexes", name);
}

}  // namespace halv::dao
