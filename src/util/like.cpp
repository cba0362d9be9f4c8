#include "util/like.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"

namespace halv::util {
namespace {

// One step of a parsed pattern. Every kind but kStar matches exactly one character.
struct Element {
  enum Kind { kChar, kAny, kDigit, kStar, kList } kind = kChar;
  char32_t folded = 0;                                   // kChar
  bool negated = false;                                  // kList
  std::vector<std::pair<char32_t, char32_t>> intervals;  // kList: folded bounds, single characters as lo = hi
};

[[noreturn]] void ThrowInvalid(std::string_view pattern) {
  throw Error(kErrInvalidPattern, "Vzor \"" + std::string(pattern) + "\" pre porovnanie Like je neplatný.");
}

// Parses the list that starts behind the "[" at p[i]; returns the index behind its "]". An empty
// list "[]" gives no element at all, since it matches the zero-length text.
std::size_t ParseList(const std::u32string& p, std::size_t i, std::string_view pattern,
                      std::vector<Element>& out) {
  const std::size_t n = p.size();
  if (i < n && p[i] == U']')
    return i + 1;
  Element list;
  list.kind = Element::kList;
  if (i < n && p[i] == U'!') {
    list.negated = true;
    ++i;
  }
  if (i < n && p[i] == U'-') {
    list.intervals.emplace_back(U'-', U'-');
    ++i;
  }
  for (;;) {
    if (i >= n)
      ThrowInvalid(pattern);
    const char32_t c = p[i];
    if (c == U']')
      break;
    if (c == U'-') {
      // Only a "-" right before the "]" stands for itself here.
      if (i + 1 >= n || p[i + 1] != U']')
        ThrowInvalid(pattern);
      list.intervals.emplace_back(U'-', U'-');
      ++i;
      continue;
    }
    const char32_t lo = text::FoldChar(c);
    if (i + 2 < n && p[i + 1] == U'-' && p[i + 2] != U']') {
      if (p[i + 2] == U'-')
        ThrowInvalid(pattern);
      const char32_t hi = text::FoldChar(p[i + 2]);
      if (hi < lo)
        ThrowInvalid(pattern);
      list.intervals.emplace_back(lo, hi);
      i += 3;
    } else {
      list.intervals.emplace_back(lo, lo);
      ++i;
    }
  }
  out.push_back(std::move(list));
  return i + 1;
}

std::vector<Element> Parse(std::string_view pattern) {
  const std::u32string p = text::ToUtf32(pattern);
  std::vector<Element> out;
  for (std::size_t i = 0; i < p.size();) {
    Element e;
    switch (p[i]) {
      case U'*':
        e.kind = Element::kStar;
        break;
      case U'?':
        e.kind = Element::kAny;
        break;
      case U'#':
        e.kind = Element::kDigit;
        break;
      case U'[':
        i = ParseList(p, i + 1, pattern, out);
        continue;
      default:
        e.folded = text::FoldChar(p[i]);
        break;
    }
    // A run of stars matches what one star matches.
    if (!(e.kind == Element::kStar && !out.empty() && out.back().kind == Element::kStar))
      out.push_back(e);
    ++i;
  }
  return out;
}

bool Matches(const Element& e, char32_t c) {
  switch (e.kind) {
    case Element::kAny:
      return true;
    case Element::kDigit:
      return c >= U'0' && c <= U'9';
    case Element::kList: {
      const char32_t f = text::FoldChar(c);
      bool in_list = false;
      for (const auto& [lo, hi] : e.intervals)
        in_list = in_list || (lo <= f && f <= hi);
      return in_list != e.negated;
    }
    case Element::kChar:
      return text::FoldChar(c) == e.folded;
    case Element::kStar:
      break;
  }
  return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern) {
  const std::vector<Element> elements = Parse(pattern);
  const std::u32string chars = text::ToUtf32(text);
  // Every element but "*" takes exactly one character, so only the latest star needs to be
  // remembered: on a mismatch it takes one character more and matching resumes behind it.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t t = 0, e = 0, star = kNone, star_t = 0;
  while (t < chars.size()) {
    if (e < elements.size() && elements[e].kind == Element::kStar) {
      star = e++;
      star_t = t;
    } else if (e < elements.size() && Matches(elements[e], chars[t])) {
      ++t;
      ++e;
    } else if (star != kNone) {
      e = star + 1;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (e < elements.size() && elements[e].kind == Element::kStar)
    ++e;
  return e == elements.size();
}

}  // namespace halv::util
