#pragma once

// DaoHandles: whether a collection of an open database has a member of a given name, asked
// without letting a failed look-up reach the caller. Callers use it before reading a property or
// a table that an older database may lack.

#include <concepts>
#include <exception>
#include <string_view>

#include "dao/property.h"
#include "dao/tabledef.h"

namespace halv::dao {

// True when `collection` is set, `name` is not empty and the collection yields a member of that
// name (letter case ignored, as the collections look names up). Every failure of the look-up
// counts as "no such member"; a missing collection or an empty name is not looked up at all.
template <typename Collection>
requires std::same_as<Collection, Properties> || std::same_as<Collection, TableDefs>
bool ExistsInCollection(Collection* collection, std::string_view name) {
  if (collection == nullptr || name.empty())
    return false;
  try {
    collection->Item(name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace halv::dao
