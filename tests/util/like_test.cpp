/*
 * Runs Like over a table of texts and patterns, then over patterns it has to refuse. The first
 * test compares the returned bool; the second expects an Error with kErrInvalidPattern whose
 * description quotes the pattern. Each call gets just a text and a pattern, so the order of the
 * cases doesn't matter.
 */
#include "util/like.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace halv::util {
namespace {

struct LikeCase {
  std::string text, pattern;
  bool expected;
};

TEST(Like, MatchesAsTheLanguageDoesIgnoringCase) {
  // An empty list matches no character at all, so "a[]b" fits "ab" but not "axb". A hyphen first
  // or last in a list stands for itself. "é" falls outside "[č-ž]" although the Czech alphabet
  // puts it between them, which fits ranges ordered by code point: U+00E9 is below U+010D.
  const std::vector<LikeCase> cases = {
      {"HalvDta.mdb", "halv*.MDB", true},
      {"HalvDta.ldb", "halv*.MDB", false},
      {"", "", true},
      {"", "*", true},
      {"a", "", false},
      {"", "?", false},
      {"abc", "a*c*", true},
      {"abcd", "a*c", false},
      {"abcbc", "*bc", true},
      {"abc", "a**c", true},
      {"abc", "???", true},
      {"ab", "???", false},
      // Accented letters: case ignored, accents not.
      {"Čísla", "č*", true},
      {"číSLA", "ČÍsla", true},
      {"čisla", "čísla", false},
      {"cisla", "čisla", false},
      {"ŽLTÝ", "žlt?", true},
      // One digit.
      {"a1b", "a#b", true},
      {"aXb", "a#b", false},
      {"a12b", "a#b", false},
      {"Upg2024.ini", "Upg####.ini", true},
      // Lists, ranges and negation.
      {"F", "[a-z]", true},
      {"f", "[A-Z]", true},
      {"5", "[a-z]", false},
      {"b", "[!a-c]", false},
      {"x", "[!a-c]", true},
      {"x", "[a-cx-z]", true},
      {"m", "[a-cx-z]", false},
      {"Ď", "[č-ž]", true},
      {"č", "[Č]", true},
      {"c", "[č]", false},
      {"é", "[!č-ž]", true},
      // Brackets and the special characters as literals.
      {"[", "[[]", true},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"?", "[?]", true},
      {"#", "[#]", true},
      {"5", "[#]", false},
      {"a]", "a]", true},
      {"!x", "!x", true},
      {"-", "[a-]", true},
      {"-", "[-a]", true},
      {"-", "[!-a]", false},
      {"b", "[-a]", false},
      {"ab", "a[]b", true},
      {"axb", "a[]b", false},
      {"q", "[!]", true},
  };
  for (const LikeCase& c : cases)
    EXPECT_EQ(Like(c.text, c.pattern), c.expected) << c.text << " Like " << c.pattern;
}

TEST(Like, RefusesAnInvalidPattern) {
  // Three leave the bracket open, "a[z-a]" runs downwards, and "[a-c-e]" goes on with a hyphen
  // after a finished range.
  for (const std::string pattern : {"[a-", "[abc", "[", "a[z-a]", "[a--z]", "[a-c-e]"}) {
    try {
      Like("a", pattern);
      ADD_FAILURE() << pattern << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kErrInvalidPattern) << pattern;
      EXPECT_NE(e.Description().find(pattern), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
}  // namespace halv::util
