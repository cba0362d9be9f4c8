/*
 * Keeps an in-memory list of a database's tables and links in step with its catalogue, and creates
 * or drops them through DDL or link rows. Both classes compare a remembered schema generation with
 * the connection's and read again only when the two differ, UINT64_MAX standing for "not loaded".
 * The table list is loaded first; the fields and indexes of a table follow when they are first
 * asked for. Append and Delete write to the file and then call Load, so the list is always rebuilt
 * from the catalogue, not patched by hand.
 */
#include "dao/tabledef.h"

#include <algorithm>

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/ddl.h"
#include "dao/errors.h"
#include "dao/links.h"
#include "dao/sql_lexer.h"
#include "platform/text.h"

namespace halv::dao {

// A new definition has no connection, so Load leaves its hand-made fields alone; they stay
// appendable until TableDefs::Load lists the object as a stored table.
TableDef::TableDef(std::string name) : name_(std::move(name)) {
  fields_.owner_ = name_;
  fields_.appendable_ = true;
  indexes_.owner_ = name_;
}

TableDef::~TableDef() = default;

void TableDef::Load() {
  if (!connection_ || loaded_generation_ == connection_->SchemaGeneration())
    return;
  // A linked table has the fields and indexes of its source, read where the link leads.
  TableLocation target{"main", name_};
  if (IsLink())
    target = ResolveLink(*connection_, LinkInfo{name_, connect_, source_table_, attributes_});
  // Both lists are read before the old fields are moved out, so a read that throws leaves the
  // present fields as they were.
  const std::vector<ColumnInfo> columns = ListColumns(*connection_, target.table, target.schema);
  std::vector<IndexInfo> indexes = ListIndexes(*connection_, target.table, target.schema);
  // Field objects of columns that remain stay the same objects across a reload.
  std::vector<std::unique_ptr<Field>> old = std::move(fields_.items_);
  fields_.items_.clear();
  for (const ColumnInfo& col : columns) {
    std::unique_ptr<Field> f;
    for (auto& o : old) {
      // The match is by exact name, and a field already taken over is null in `old`. Fields left
      // there are destroyed on return, which ends references to them.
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
  // The primary index goes first and the others keep their order: a, pk, b becomes pk, a, b.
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
  // Set last, so that a load that threw is tried again on the next use.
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
  // Without a size, the type goes through its declared form and back to pick up the size that form
  // implies; if that yields type 0, the requested type is kept.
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
  std::vector<LinkInfo> entries;
  for (const TableInfo& info : ListTables(*connection_))
    entries.push_back(LinkInfo{info.name, {}, {}, info.attributes});
  for (LinkInfo& link : ListLinks(*connection_))
    entries.push_back(std::move(link));
  // Catalogue order: by name without regard to letter case, links among the tables.
  std::vector<std::pair<std::string, std::size_t>> keys;
  // Sorting folded names puts alpha, Beta, Zeta in that order, where plain byte order would put
  // alpha last. The index leads back to the entry and settles equal names.
  for (std::size_t i = 0; i < entries.size(); ++i)
    keys.emplace_back(text::FoldCase(entries[i].name), i);
  std::sort(keys.begin(), keys.end());
  for (const auto& key : keys) {
    LinkInfo& entry = entries[key.second];
    std::unique_ptr<TableDef> t;
    // A definition that is still listed keeps its address, so references to it survive; one that
    // has gone is destroyed with `old`.
    for (auto& o : old) {
      if (o && o->name_ == entry.name)
        t = std::move(o);
    }
    if (!t)
      t = std::make_unique<TableDef>(entry.name);
    t->attributes_ = entry.attributes;
    t->connect_ = std::move(entry.connect);
    t->source_table_ = std::move(entry.source);
    t->connection_ = connection_;
    t->fields_.appendable_ = false;
    // Makes even a reused definition read its fields again, as its columns or its link's target
    // may have changed.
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
  Load();
  for (auto& t : items_) {
    if (text::EqualsNoCase(t->Name(), table->Name()))
      throw ItemExists("TableDefs", table->Name());
  }
  // The Connect text decides here, not IsLink: a new definition's attributes are still 0.
  if (!table->Connect().empty()) {
    // A link is only a row of the catalogue; its file and table are looked for when it is used.
    ValidateName(table->Name());
    connection_->CommitImplicit();
    AddLink(*connection_, LinkInfo{table->Name(), table->Connect(), table->SourceTableName(), 0});
    Load();
    return;
  }
  TableDefinition definition;
  definition.name = table->Name();
  for (const auto& f : table->fields_) {
    ColumnDefinition col;
    col.name = f->Name();
    col.type = JetType{f->Type(), f->Size()};
    col.required = f->Required();
    col.counter = f->IsCounter();
    if (!f->DefaultValue().empty())
      col.default_sql = DefaultSql(f->DefaultValue());
    ValidateName(col.name);
    definition.columns.push_back(std::move(col));
  }
  // Reached only after the duplicate check and the column names have passed, so a refusal there
  // commits nothing. The passed object is not put in the list; Load makes its own.
  connection_->CommitImplicit();
  CreateTable(*connection_, definition);
  Load();
}

void TableDefs::Delete(std::string_view name) {
  TableDef& table = Item(name);
  // The stored spelling, which may differ in letter case from `name`.
  const std::string actual = table.Name();
  connection_->CommitImplicit();
  if (table.IsLink()) {
    // Only the link goes; the table it leads to stays as it is.
    RemoveLink(*connection_, LinkInfo{actual, table.Connect(), table.SourceTableName(), table.Attributes()});
    Load();
    return;
  }
  const std::vector<Token> tokens = Lex("DROP TABLE " + QuoteName(actual), Dialect::kSqlite);
  ExecuteDdl(*connection_, tokens, "DROP TABLE " + actual);
  Load();
}

void TableDefs::Refresh() {
  loaded_generation_ = UINT64_MAX;
  Load();
}

}  // namespace halv::dao
