#pragma once

// Damaged copies of the Jet 3 sample nwind.mdb (2 KB pages), which every reader of genuine files
// must refuse: a truncated file and an overwritten catalogue page, found as the file opens, and an
// overwritten data page of Umsätze (page 759), found only when its rows are read.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace halv::testing {

struct JetDamage {
  const char* name;
  std::function<void(std::string&)> damage;
};

inline std::vector<JetDamage> Jet3Damages() {
  constexpr std::size_t kPage = 2048;
  return {
      {"TruncatedMidPage", [](std::string& b) { b.resize(b.size() - 1000); }},
      {"TruncatedAtPage", [](std::string& b) { b.resize(b.size() / kPage / 2 * kPage); }},
      {"CatalogueOverwritten", [](std::string& b) { b.replace(2 * kPage, kPage, kPage, '\xa5'); }},
      {"DataPageOverwritten", [](std::string& b) { b.replace(759 * kPage, kPage, kPage, '\xa5'); }},
  };
}

}  // namespace halv::testing
