#pragma once

// Relation and Relations: the foreign keys of the database's tables.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halv::dao {

class Connection;

class Relation {
 public:
  const std::string& Name() const { return name_; }
  // The referenced (primary) table.
  const std::string& Table() const { return table_; }
  // The referring table.
  const std::string& ForeignTable() const { return foreign_table_; }
  // Pairs of the primary table's column and the referring table's column.
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

 private:
  friend class Relations;
  std::string name_, table_, foreign_table_;
  std::vector<std::pair<std::string, std::string>> fields_;
};

class Relations {
 public:
  explicit Relations(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
  int Count();
  const Relation& Item(int index);
  const Relation& Item(std::string_view name);
  void Refresh();

 private:
  void Load();
  std::shared_ptr<Connection> connection_;
  uint64_t loaded_generation_ = UINT64_MAX;
  std::vector<Relation> items_;
};

}  // namespace halv::dao
