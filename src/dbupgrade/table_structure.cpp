/*
 * Reads a database's catalogue into maps of case-folded names and compares two such maps. Both are
 * folded and sorted alike, so comparing them is a single walk side by side. Errors while reading
 * stay inside ReadStructure and show only as an empty result.
 */
#include "dbupgrade/table_structure.h"

#include <algorithm>
#include <utility>

#include "dao/database.h"
#include "platform/text.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {

std::optional<Structure> ReadStructure(dao::DBEngine& engine, const std::string& path) {
  std::optional<Structure> structure;
  util::ResumeNext([](const Error&) {},
                   [&] {
                     auto db = engine.OpenDatabase(path);
                     Structure tables;
                     dao::TableDefs& defs = db->TableDefs();
                     for (int i = 0, count = defs.Count(); i < count; ++i) {
                       dao::TableDef& table = defs.Item(i);
                       if (table.Attributes() != 0)
                         continue;
                       TableFields& entry = tables[text::FoldCase(table.Name())];
                       entry.name = table.Name();
                       for (int f = 0, fields = table.Fields().Count(); f < fields; ++f)
                         entry.fields.insert(text::FoldCase(table.Fields().Item(f).Name()));
                     }
                     db->Close();
                     // Set last, so that an error anywhere before, closing included, leaves the
                     // result empty instead of half filled.
                     structure = std::move(tables);
                   });
  return structure;
}

bool SameStructure(const Structure& a, const Structure& b) {
  // Passing both ends makes maps of different size unequal; the spelled name takes no part in the
  // comparison.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && x.second.fields == y.second.fields;
  });
}

}  // namespace halv::dbupgrade
