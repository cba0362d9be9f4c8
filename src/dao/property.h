#pragma once

// Property and Properties of a database: the engine's own (Name, Connect, Transactions,
// Updatable, CollatingOrder, Version; read only) and those the user appends, which the file
// keeps in MSysProperties.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dao/constants.h"
#include "dao/value.h"

namespace halv::dao {

class Connection;

class Property {
 public:
  explicit Property(std::string name, int type = dbText, dao::Value value = {});

  const std::string& Name() const { return name_; }
  int Type() const { return type_; }
  const dao::Value& Value() const { return value_; }
  // Before the property is appended.
  void SetType(int type) { type_ = type; }
  // Converted to the property's type; an appended user property writes it to the file at once.
  void SetValue(dao::Value value);

 private:
  friend class Properties;
  std::string name_;
  int type_ = dbText;
  dao::Value value_;
  bool built_in_ = false;
  std::shared_ptr<Connection> connection_;  // set once appended
};

class Properties {
 public:
  explicit Properties(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
  int Count();
  Property& Item(int index);
  Property& Item(std::string_view name);
  // Stores a new user property in the file.
  void Append(std::unique_ptr<Property> property);
  void Delete(std::string_view name);
  void Refresh();

 private:
  void Load();
  std::shared_ptr<Connection> connection_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<Property>> items_;
};

}  // namespace halv::dao
