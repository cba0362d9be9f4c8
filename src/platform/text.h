#pragma once

// The text services the operating system offers Windows programs: the ANSI code page of the
// Slovak systems (1250) and comparison "without regard to letter case" (full Unicode case
// folding, so accented capitals equal their small letters and "ß" equals "SS").
// Strings in memory are UTF-8; positions that users of these functions see count characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace halv::text {

// UTF-8 → code points. Malformed bytes become U+FFFD, so every input gives a result.
std::u32string ToUtf32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

// Number of characters (code points) of a UTF-8 text.
std::size_t Length(std::string_view utf8);

// Full case folding of the whole text.
std::string FoldCase(std::string_view utf8);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The character index (0-based) of the first occurrence of `needle` in `haystack` at or after
// index `from`, letter case ignored, or npos. A match starts and ends on character boundaries
// of the haystack even where folding changes lengths ("STRASSE" is found in "Straße").
std::size_t FindNoCase(std::u32string_view haystack, std::u32string_view needle, std::size_t from = 0);
// The number of haystack characters that the match found at `at` by FindNoCase covers.
std::size_t MatchLengthNoCase(std::u32string_view haystack, std::u32string_view needle, std::size_t at);

// Upper and lower case of the whole text, by the root locale's full mappings.
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);

// Simple (one to one) folding of one character, for matchers that step character by character.
char32_t FoldChar(char32_t c);
// Each character's own capital, one to one, as Windows compares one letter: "ß" and the ligature
// "ﬁ" have none and stay as they are.
char32_t UpperLetter(char32_t c);
std::string UpperLetters(std::string_view utf8);

// The value of a hexadecimal digit ("0".."9", "a".."f", "A".."F"), or -1 for any other character.
int HexDigitValue(char c);

// Code page 1250. Encoding turns every character that the code page lacks into "?".
std::string EncodeCp1250(std::string_view utf8);
std::string DecodeCp1250(std::string_view bytes);

}  // namespace halv::text
