/*
 * Checks the text functions against results written out by hand: comparing, mapping and searching
 * without regard to case, and the Windows-1250 code page. Positions and lengths count characters,
 * not UTF-8 bytes.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace halv::text {
namespace {

TEST(TextTest, FoldsFullUnicodeCase) {
  EXPECT_TRUE(EqualsNoCase("HALVDTA.MDB", "halvdta.mdb"));
  EXPECT_TRUE(EqualsNoCase("ČÍSELNÍK ŽĽŤ", "číselník žľť"));
  EXPECT_TRUE(EqualsNoCase("Straße", "STRASSE"));
  EXPECT_FALSE(EqualsNoCase("čaj", "caj"));
  EXPECT_EQ(Length("Účet"), 4u);
}

TEST(TextTest, MapsCaseOfAccentedLetters) {
  EXPECT_EQ(ToUpper("čaj /silent ž"), "ČAJ /SILENT Ž");
  EXPECT_EQ(ToLower("DIR=C:\\ŤAHY"), "dir=c:\\ťahy");
}

TEST(TextTest, FindsWithoutRegardToCaseInCharacterPositions) {
  const std::u32string hay = U"Dáta Halvora: ČÍSLA a čísla";
  EXPECT_EQ(FindNoCase(hay, U"čísla"), 14u);
  // Position 15 is just past the Č at 14, so only the second word, at 22, is left to find.
  EXPECT_EQ(FindNoCase(hay, U"čísla", 15), 22u);
  EXPECT_EQ(FindNoCase(hay, U"cisla"), std::u32string::npos);
  EXPECT_EQ(FindNoCase(U"Straße 5", U"STRASSE"), 0u);
  // The length counts characters of the text searched: six in Straße match the seven of STRASSE.
  EXPECT_EQ(MatchLengthNoCase(U"Straße 5", U"STRASSE", 0), 6u);
  EXPECT_EQ(FindNoCase(U"Straße", U"S"), 0u);
  EXPECT_EQ(FindNoCase(U"aße", U"s"), std::u32string::npos);  // half of ß is no match
  EXPECT_EQ(FindNoCase(U"abc", U""), 0u);
}

TEST(TextTest, Cp1250RoundTripAndUnmappableCharacters) {
  const std::string slovak = "ÁáÄäČčĎďÉéÍíĹĺĽľŇňÓóÔôŔŕŠšŤťÚúÝýŽž€";
  const std::string bytes = EncodeCp1250(slovak);
  EXPECT_EQ(bytes.size(), Length(slovak));
  EXPECT_EQ(EncodeCp1250("Č"), "\xC8");
  EXPECT_EQ(EncodeCp1250("ž"), "\x9E");
  EXPECT_EQ(EncodeCp1250("ľ"), "\xBE");
  EXPECT_EQ(EncodeCp1250("€"), "\x80");
  EXPECT_EQ(DecodeCp1250(bytes), slovak);
  // One question mark stands for each unmappable character, not for each of its three UTF-8 bytes.
  EXPECT_EQ(EncodeCp1250("日本 ř ß"), "?? \xF8 \xDF");
  EXPECT_EQ(DecodeCp1250("\r\n"), "\r\n");
}

}  // namespace
}  // namespace halv::text
