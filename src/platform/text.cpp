#include "platform/text.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "platform/text_case_tables.h"

namespace halv::text {
namespace {

using tables::CaseMapping;
using tables::CodePointRange;
using tables::FullCaseMapping;

char32_t MapSimple(std::span<const CaseMapping> table, char32_t c) {
  const auto* it = std::lower_bound(table.data(), table.data() + table.size(), c,
                                    [](const CaseMapping& m, char32_t key) { return m.from < key; });
  return it != table.data() + table.size() && it->from == c ? it->to : c;
}

const FullCaseMapping* FindFull(std::span<const FullCaseMapping> table, char32_t c) {
  const auto* it = std::lower_bound(table.data(), table.data() + table.size(), c,
                                    [](const FullCaseMapping& m, char32_t key) { return m.from < key; });
  return it != table.data() + table.size() && it->from == c ? it : nullptr;
}

bool InRanges(std::span<const CodePointRange> ranges, char32_t c) {
  const auto* it = std::lower_bound(ranges.data(), ranges.data() + ranges.size(), c,
                                    [](const CodePointRange& r, char32_t key) { return r.last < key; });
  return it != ranges.data() + ranges.size() && it->first <= c;
}

// The full mapping of `c` where it has one, else its simple one.
void AppendMapped(char32_t c, std::span<const FullCaseMapping> full, std::span<const CaseMapping> simple,
                  std::u32string& out) {
  if (const FullCaseMapping* m = FindFull(full, c)) {
    for (char32_t to : m->to) {
      if (to != 0)
        out.push_back(to);
    }
    return;
  }
  out.push_back(MapSimple(simple, c));
}

// Appends the full case folding of one character (one to three characters).
void AppendFolded(char32_t c, std::u32string& out) {
  if (c < 0x80) {
    out.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  AppendMapped(c, tables::kFullFolding, tables::kSimpleFolding, out);
}

std::u32string Fold(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text)
    AppendFolded(c, out);
  return out;
}

// The folded form of a haystack with, for every folded unit, the index of the character it
// came from; `first` marks the first unit of each character.
struct FoldedText {
  std::u32string units;
  std::vector<std::size_t> origin;
  std::vector<bool> first;
};

FoldedText FoldWithOrigins(std::u32string_view text, std::size_t from) {
  FoldedText f;
  for (std::size_t i = from; i < text.size(); ++i) {
    const std::size_t before = f.units.size();
    AppendFolded(text[i], f.units);
    for (std::size_t k = before; k < f.units.size(); ++k) {
      f.origin.push_back(i);
      f.first.push_back(k == before);
    }
  }
  return f;
}

bool BoundaryAt(const FoldedText& f, std::size_t k) {
  return k == f.units.size() || f.first[k];
}

// Index in `f.units` of the match, or npos.
std::size_t FindFolded(const FoldedText& f, const std::u32string& needle) {
  if (needle.size() > f.units.size())
    return std::u32string::npos;
  for (std::size_t k = 0; k + needle.size() <= f.units.size(); ++k) {
    if (!f.first[k])
      continue;
    if (f.units.compare(k, needle.size(), needle) == 0 && BoundaryAt(f, k + needle.size()))
      return k;
  }
  return std::u32string::npos;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  // Names are mostly ASCII: those bytes fold on the spot, and only the runs of other characters
  // take the full folding. No UTF-8 sequence holds an ASCII byte, so a run never splits one.
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
      ++end;
    out += ToUtf8(Fold(ToUtf32(utf8.substr(i, end - i))));
    i = end;
  }
  return out;
}

namespace {

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a == b)
    return true;
  // Most names are plain ASCII; they need no Unicode folding.
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size())
      return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (AsciiLower(a[i]) != AsciiLower(b[i]))
        return false;
    }
    return true;
  }
  return Fold(ToUtf32(a)) == Fold(ToUtf32(b));
}

std::size_t FindNoCase(std::u32string_view haystack, std::u32string_view needle, std::size_t from) {
  if (from > haystack.size())
    return std::u32string::npos;
  if (needle.empty())
    return from;
  const FoldedText f = FoldWithOrigins(haystack, from);
  const std::size_t k = FindFolded(f, Fold(needle));
  return k == std::u32string::npos ? k : f.origin[k];
}

std::size_t MatchLengthNoCase(std::u32string_view haystack, std::u32string_view needle, std::size_t at) {
  const FoldedText f = FoldWithOrigins(haystack, at);
  const std::u32string folded_needle = Fold(needle);
  if (folded_needle.size() > f.units.size() || f.units.compare(0, folded_needle.size(), folded_needle) != 0) {
    return 0;
  }
  const std::size_t end = folded_needle.size();
  return (end == f.units.size() ? haystack.size() : f.origin[end]) - at;
}

namespace {

// Whether `c` has letter case, or nothing for a character that a word's letter case looks
// through (accents, apostrophes).
std::optional<bool> CasedOrNot(char32_t c) {
  if (InRanges(tables::kCaseIgnorable, c))
    return std::nullopt;
  return InRanges(tables::kCased, c);
}

bool CasedLetterBefore(std::u32string_view text, std::size_t i) {
  for (std::size_t k = i; k-- > 0;) {
    if (const std::optional<bool> cased = CasedOrNot(text[k]))
      return *cased;
  }
  return false;
}

bool CasedLetterAfter(std::u32string_view text, std::size_t i) {
  for (std::size_t k = i + 1; k < text.size(); ++k) {
    if (const std::optional<bool> cased = CasedOrNot(text[k]))
      return *cased;
  }
  return false;
}

// A capital sigma that ends a word becomes the final small sigma "ς", any other the small "σ".
bool EndsWord(std::u32string_view text, std::size_t i) {
  return CasedLetterBefore(text, i) && !CasedLetterAfter(text, i);
}

}  // namespace

std::string ToUpper(std::string_view utf8) {
  std::u32string out;
  for (char32_t c : ToUtf32(utf8))
    AppendMapped(c, tables::kFullUpper, tables::kSimpleUpper, out);
  return ToUtf8(out);
}

std::string ToLower(std::string_view utf8) {
  const std::u32string text = ToUtf32(utf8);
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\u03A3' && EndsWord(text, i)) {
      out.push_back(U'\u03C2');
    } else {
      AppendMapped(text[i], tables::kFullLower, tables::kSimpleLower, out);
    }
  }
  return ToUtf8(out);
}

char32_t UpperLetter(char32_t c) {
  return MapSimple(tables::kSimpleUpper, c);
}

std::string UpperLetters(std::string_view utf8) {
  std::u32string text = ToUtf32(utf8);
  for (char32_t& c : text)
    c = UpperLetter(c);
  return ToUtf8(text);
}

char32_t FoldChar(char32_t c) {
  if (c < 0x80)
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return MapSimple(tables::kSimpleFolding, c);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace halv::text
