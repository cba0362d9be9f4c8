#include "dao/tabledef.h"

#include <algorithm>

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/ddl.h"
#include "dao/errors.h"
#include "dao/sql_lexer.h"
#include "platform/text.h"

namespace halv::dao {

TableDef::TableDef(std::string name) : name_(std::move(name)) {
  fields_.owner_ = name_;
  fields_.appendable_ = true;
  indexes_.owner_ = name_;
}

TableDef::~TableDef() = default;

void TableDef::Load() {
  if (!connection_ || loaded_generation_ == connection_->SchemaGeneration())
    return;
  // Field objects of columns that remain stay the same objects across a reload.
  std::vector<std::unique_ptr<Field>> old = std::move(fields_.items_);
  fields_.items_.clear();
  for (const ColumnInfo& col : ListColumns(*connection_, name_)) {
    std::unique_ptr<Field> f;
    for (auto& o : old) {
      if (o && o->name_ == col.name)
        f = std::move(o);
    }
    if (!f)
      f = std::make_unique<Field>(col.name, col.type.type, col.type.size);
    f->type_ = col.type.type;
    f->size_ = col.type.size;
    f->required_ = col.required;
    f->counter_ = col.counter;
    f->default_value_ = col.default_value;
    f->table_ = name_;
    fields_.items_.push_back(std::move(f));
  }
  indexes_.items_.clear();
  std::vector<IndexInfo> indexes = ListIndexes(*connection_, name_);
  std::stable_sort(indexes.begin(), indexes.end(),
                   [](const IndexInfo& a, const IndexInfo& b) { return a.primary && !b.primary; });
  for (const IndexInfo& info : indexes) {
    Index index;
    index.name_ = info.name;
    index.primary_ = info.primary;
    index.unique_ = info.unique;
    index.columns_ = info.columns;
    indexes_.items_.push_back(std::move(index));
  }
  loaded_generation_ = connection_->SchemaGeneration();
}

dao::Fields& TableDef::Fields() {
  Load();
  return fields_;
}

dao::Indexes& TableDef::Indexes() {
  Load();
  return indexes_;
}

std::unique_ptr<Field> TableDef::CreateField(std::string name, int type, int size) const {
  const JetType t = size > 0 ? JetType{type, size} : TypeFromDeclared(DeclaredType(JetType{type, 0}));
  auto f = std::make_unique<Field>(std::move(name), t.type == 0 ? type : t.type, t.size);
  f->table_ = name_;
  return f;
}

TableDefs::TableDefs(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
TableDefs::~TableDefs() = default;

void TableDefs::Load() {
  if (loaded_generation_ == connection_->SchemaGeneration())
    return;
  connection_->Handle();
  std::vector<std::unique_ptr<TableDef>> old = std::move(items_);
  items_.clear();
  for (const TableInfo& info : ListTables(*connection_)) {
    std::unique_ptr<TableDef> t;
    for (auto& o : old) {
      if (o && o->name_ == info.name)
        t = std::move(o);
    }
    if (!t)
      t = std::make_unique<TableDef>(info.name);
    t->attributes_ = info.attributes;
    t->connection_ = connection_;
    t->fields_.appendable_ = false;
    t->loaded_generation_ = UINT64_MAX;
    items_.push_back(std::move(t));
  }
  loaded_generation_ = connection_->SchemaGeneration();
}

int TableDefs::Count() {
  Load();
  return static_cast<int>(items_.size());
}

TableDef& TableDefs::Item(int index) {
  Load();
  if (index < 0 || index >= static_cast<int>(items_.size()))
    throw ItemNotFound("TableDefs", std::to_string(index));
  return *items_[static_cast<std::size_t>(index)];
}

TableDef& TableDefs::Item(std::string_view name) {
  Load();
  for (auto& t : items_) {
    if (text::EqualsNoCase(t->Name(), name))
      return *t;
  }
  throw ItemNotFound("TableDefs", name);
}

void TableDefs::Append(std::unique_ptr<TableDef> table) {
  connection_->Handle();
  if (!table->Connect().empty()) {
    throw NotSupported("pripojená tabuľka " + table->Name() + " (" + table->Connect() + ")");
  }
  Load();
  for (auto& t : items_) {
    if (text::EqualsNoCase(t->Name(), table->Name()))
      throw ItemExists("TableDefs", table->Name());
  }
  TableSpec spec;
  spec.name = table->Name();
  for (const auto& f : table->fields_) {
    ColumnSpec col;
    col.name = f->Name();
    col.type = JetType{f->Type(), f->Size()};
    col.required = f->Required();
    col.counter = f->IsCounter();
    if (!f->DefaultValue().empty())
      col.default_sql = DefaultSql(f->DefaultValue());
    ValidateName(col.name);
    spec.columns.push_back(std::move(col));
  }
  connection_->CommitImplicit();
  CreateTable(*connection_, spec);
  Load();
}

void TableDefs::Delete(std::string_view name) {
  const std::string actual = Item(name).Name();
  connection_->CommitImplicit();
  const std::vector<Token> tokens = Lex("DROP TABLE " + QuoteName(actual), Dialect::kSqlite);
  ExecuteDdl(*connection_, tokens, "DROP TABLE " + actual);
  Load();
}

void TableDefs::Refresh() {
  loaded_generation_ = UINT64_MAX;
  Load();
}

}  // namespace halv::dao
