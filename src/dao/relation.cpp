/*
 * Serves the foreign keys of the listed tables as relations from a cache, which each look-up first
 * rebuilds if the connection's schema generation has changed; a returned reference therefore holds
 * only until the next rebuild.
 */
#include "dao/relation.h"

#include "dao/catalogue.h"
#include "dao/connection.h"
#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {

void Relations::Load() {
  if (loaded_generation_ == connection_->SchemaGeneration())
    return;
  items_.clear();
  for (const TableInfo& table : ListTables(*connection_)) {
    for (const ForeignKeyInfo& key : ListForeignKeys(*connection_, table.name)) {
      Relation r;
      r.name_ = key.name;
      r.table_ = key.foreign_table;
      r.foreign_table_ = key.table;
      // The pair is turned round: a key from CustomerId to Id is kept as (Id, CustomerId).
      for (const auto& [from, to] : key.columns)
        r.fields_.emplace_back(to, from);
      items_.push_back(std::move(r));
    }
  }
  // Set last, so that a listing that throws leaves the cache marked stale.
  loaded_generation_ = connection_->SchemaGeneration();
}

int Relations::Count() {
  Load();
  return static_cast<int>(items_.size());
}

const Relation& Relations::Item(int index) {
  Load();
  if (index < 0 || index >= static_cast<int>(items_.size()))
    throw ItemNotFound("Relations", std::to_string(index));
  return items_[static_cast<std::size_t>(index)];
}

const Relation& Relations::Item(std::string_view name) {
  Load();
  for (const Relation& r : items_) {
    if (text::EqualsNoCase(r.Name(), name))
      return r;
  }
  throw ItemNotFound("Relations", name);
}

void Relations::Refresh() {
  loaded_generation_ = UINT64_MAX;
  Load();
}

}  // namespace halv::dao
