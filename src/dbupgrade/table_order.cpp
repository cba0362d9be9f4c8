/*
 * Builds a table order from a database's relations, back to front, as a text list. GetTableOrder
 * starts with the tables that no relation names as primary, then goes over the links again and
 * again, prepending a primary once all its links are settled, until a pass changes nothing.
 * CountOccurrences is independent of this and works on any text.
 */
#include "dbupgrade/table_order.h"

#include <algorithm>
#include <vector>

#include "dao/constants.h"
#include "platform/text.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {
namespace {

struct Link {
  std::string primary;
  std::string foreign;
  // True once the link no longer holds its primary back.
  bool done = false;
};

bool ContainsNoCase(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (text::EqualsNoCase(n, name))
      return true;
  }
  return false;
}

// True when `name` is an entry of the name list `list` (";" after every entry), letter case
// ignored.
bool InNameList(const std::string& list, const std::string& name) {
  // The separators on both sides keep a name from matching part of a longer one: tbl_a is not
  // found in ";tbl_ab;".
  return text::FindNoCase(text::ToUtf32(";" + list), text::ToUtf32(";" + name + ";")) != std::u32string::npos;
}

}  // namespace

long CountOccurrences(const std::string& text, const std::string& find) {
  if (text.empty() || find.empty())
    return 0;
  const std::u32string haystack = text::ToUtf32(text);
  const std::u32string needle = text::ToUtf32(find);
  long count = 0;
  std::size_t at = text::FindNoCase(haystack, needle, 0);
  while (at != std::u32string::npos) {
    ++count;
    // Going on behind the whole match keeps occurrences from overlapping, so "aa" counts once in
    // "aaa"; the step of at least 1 makes the loop end.
    at = text::FindNoCase(haystack, needle,
                          at + std::max<std::size_t>(1, text::MatchLengthNoCase(haystack, needle, at)));
  }
  return count;
}

std::string GetTableOrder(dao::Database* db) {
  if (db == nullptr)
    return "";
  const auto skip = [](const Error&) {};

  std::vector<Link> links;
  std::vector<std::string> primaries;
  // An error while reading ends this block only; the links gathered until then still shape the
  // order.
  util::ResumeNext(skip, [&] {
    dao::Relations& relations = db->Relations();
    const int count = relations.Count();
    for (int i = 0; i < count; ++i) {
      const dao::Relation& r = relations.Item(i);
      // A table that refers to itself need not wait for itself.
      links.push_back({r.Table(), r.ForeignTable(), text::EqualsNoCase(r.Table(), r.ForeignTable())});
      primaries.push_back(r.Table());
    }
  });

  std::string order;
  std::vector<std::string> listed;
  util::ResumeNext(skip, [&] {
    dao::TableDefs& tables = db->TableDefs();
    const int count = tables.Count();
    for (int i = 0; i < count; ++i) {
      const dao::TableDef& t = tables.Item(i);
      if (t.Attributes() != 0 && t.Attributes() != dao::dbAttachedTable)
        continue;
      listed.push_back(t.Name());
      if (ContainsNoCase(primaries, t.Name()))
        continue;
      order += t.Name() + ";";
    }
  });
  const auto put_in_front = [&](const std::string& name) { order = name + ";" + order; };

  // With relations a to b and b to c, primary first, the list starts as "c;". The first pass
  // settles b to c and gives "b;c;", the second gives "a;b;c;", and the third changes nothing and
  // ends the loop.
  for (;;) {
    int changes = 0;
    std::vector<std::string> candidates;
    std::vector<std::string> open_primaries;
    for (Link& link : links) {
      if (link.done)
        continue;
      if (InNameList(order, link.foreign)) {
        if (!ContainsNoCase(candidates, link.primary))
          candidates.push_back(link.primary);
        link.done = true;
        ++changes;
      }
      if (!link.done)
        open_primaries.push_back(link.primary);
    }
    for (const std::string& candidate : candidates) {
      // A primary with another link still open has to wait: that link's foreign table may be
      // prepended later and would then stand ahead of it.
      if (candidate.empty() || ContainsNoCase(open_primaries, candidate))
        continue;
      put_in_front(candidate);
      ++changes;
    }
    if (changes == 0)
      break;
  }

  // What the passes could not place belongs to a cycle of relations, or refers only to itself:
  // such a table goes in front, ahead of the tables that refer to it.
  for (const Link& link : links) {
    for (const std::string& name : listed) {
      if (text::EqualsNoCase(name, link.primary) && !InNameList(order, name))
        put_in_front(name);
    }
  }
  return order;
}

}  // namespace halv::dbupgrade
