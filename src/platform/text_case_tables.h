#pragma once

// Letter-case data of the Unicode character database, sorted by code point for binary search
// (text_case_tables.cpp, made by text_case_tables.py). A code point missing from a mapping maps
// to itself.

#include <span>

namespace halv::text::tables {

struct CaseMapping {
  char32_t from;
  char32_t to;
};
// A mapping to two or three characters; the unused places hold 0.
struct FullCaseMapping {
  char32_t from;
  char32_t to[3];
};
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Case folding: the one-to-one foldings, and the foldings to several characters that take
// precedence over them in full folding.
extern const std::span<const CaseMapping> kSimpleFolding;
extern const std::span<const FullCaseMapping> kFullFolding;
// Each character's own capital and small letter.
extern const std::span<const CaseMapping> kSimpleUpper;
extern const std::span<const CaseMapping> kSimpleLower;
// The mappings to several characters that hold in every language ("ß" → "SS").
extern const std::span<const FullCaseMapping> kFullUpper;
extern const std::span<const FullCaseMapping> kFullLower;
// The characters with letter case, and those that a word's letter case looks through (accents,
// apostrophes), which decide where a capital sigma ends a word.
extern const std::span<const CodePointRange> kCased;
extern const std::span<const CodePointRange> kCaseIgnorable;

}  // namespace halv::text::tables
