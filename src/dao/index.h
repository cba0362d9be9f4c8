#pragma once

// Index and Indexes of a table definition.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halv::dao {

class Index {
 public:
  const std::string& Name() const { return name_; }
  bool Primary() const { return primary_; }
  bool Unique() const { return unique_; }
  // The key columns as DAO writes them: "+col;-col2" ("-" for a descending one).
  std::string Fields() const;

 private:
  friend class TableDef;
  std::string name_;
  bool primary_ = false;
  bool unique_ = false;
  std::vector<std::pair<std::string, bool>> columns_;  // name, descending
};

class Indexes {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const Index& Item(int index) const;
  const Index& Item(std::string_view name) const;
  std::vector<Index>::const_iterator begin() const { return items_.begin(); }
  std::vector<Index>::const_iterator end() const { return items_.end(); }

 private:
  friend class TableDef;
  std::string owner_;
  std::vector<Index> items_;
};

}  // namespace halv::dao
