/*
 * Matches a file name against a glob pattern after folding both character by character, so "?"
 * takes one code point, not one byte. MatchesWildcard settles the match-all patterns first, then
 * runs the matcher, and for a dotless name tries once more without the pattern's trailing ".*".
 */
#include "platform/wildcard.h"

#include <string>

#include "platform/text.h"

namespace halv::platform {
namespace {

std::u32string Folded(std::string_view s) {
  std::u32string out = text::ToUtf32(s);
  for (char32_t& c : out)
    c = text::FoldChar(c);
  return out;
}

// Classic glob with backtracking to the last star: linear in practice, no recursion.
bool Glob(const std::u32string& name, const std::u32string& pattern) {
  std::size_t n = 0, p = 0, star = std::u32string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = n;
    } else if (star != std::u32string::npos) {
      // The last star takes one more character and matching restarts behind it: "*ab" on "aab"
      // fails at the second "a", resumes at index 1 and matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*')
    ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*")
    return true;
  const std::u32string n = Folded(name);
  const std::u32string p = Folded(pattern);
  if (Glob(n, p))
    return true;
  const bool ends_in_dot_star = p.size() >= 2 && p.compare(p.size() - 2, 2, U".*") == 0;
  return ends_in_dot_star && n.find(U'.') == std::u32string::npos && Glob(n, p.substr(0, p.size() - 2));
}

}  // namespace halv::platform
