/*
 * Detects clashing payload names by recording every leading path of each entry under its
 * case-folded form. The map grows across Add calls, so each name is judged against those before
 * it.
 */
#include "sfx/name_set.h"

#include <vector>

#include "sfx/entry_name.h"
#include "sfx/fold_name.h"

namespace halv::payload {

std::string NameSet::Add(std::string_view name, bool folder) {
  const std::vector<std::string> components = NameComponents(name);
  std::string spelling;
  for (std::size_t i = 0; i < components.size(); ++i) {
    spelling += (i == 0 ? "" : "/") + components[i];
    const bool last = i + 1 == components.size();
    const bool as_folder = !last || folder;
    // try_emplace leaves an existing record untouched, so the first spelling stays the reference
    // for later names.
    auto [it, inserted] = by_folded_path_.try_emplace(FoldName(spelling), Seen{spelling, as_folder, last});
    if (inserted)
      continue;
    Seen& seen = it->second;
    if (seen.spelling != spelling) {
      return "'" + spelling + "' a '" + seen.spelling +
             "' sa líšia len veľkosťou písmen a Windows ich pokladajú za jeden názov";
    }
    if (seen.folder != as_folder)
      return "'" + spelling + "' je súbor aj priečinok";
    if (last && seen.named)
      return "'" + spelling + "' sa opakuje";
    // After "a/b", the folder "a" may still be added once; this mark makes a second "a" a repeat.
    seen.named = seen.named || last;
  }
  return "";
}

}  // namespace halv::payload
