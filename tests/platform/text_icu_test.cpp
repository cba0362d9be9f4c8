// The text functions against ICU, the reference of their results, over every code point: the
// Windows programs have no ICU, so both systems must give these results from the functions' own
// tables.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

namespace halv::text {
namespace {

// Compares the text functions with ICU and reports where they differ. ICU's string calls work on
// UTF-16, so Utf16 and Utf32 convert through ICU's own macros, and IcuUtf32 decodes UTF-8 the same
// way without the decoder under test. IcuMap does lean on ToUtf8 for its result, which a test of
// its own checks against ICU's encoder. The sweeps over code points skip surrogates and gather
// mismatches in Differences, so each ends in a single expectation.
std::u16string Utf16(std::u32string_view text) {
  std::u16string out;
  for (char32_t c : text) {
    UChar units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(n));
  }
  return out;
}

// U16_NEXT moves i past the unit or surrogate pair it has read, so the loop head has no step of
// its own.
std::u32string Utf32(const char16_t* units, int32_t n) {
  std::u32string out;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(units, i, n, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

using IcuMapper = std::function<int32_t(UChar*, int32_t, const UChar*, int32_t, UErrorCode*)>;

std::string IcuMap(const IcuMapper& mapper, std::u32string_view text) {
  const std::u16string in = Utf16(text);
  // Full case mapping can turn one unit into three, as the capital form of U+0390 does; the extra
  // unit leaves room for a terminator.
  std::u16string out(in.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      mapper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
             reinterpret_cast<const UChar*>(in.data()), static_cast<int32_t>(in.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status));
  return ToUtf8(Utf32(out.data(), n));
}

const IcuMapper kIcuFold = [](UChar* d, int32_t dn, const UChar* s, int32_t sn, UErrorCode* e) {
  return u_strFoldCase(d, dn, s, sn, U_FOLD_CASE_DEFAULT, e);
};
const IcuMapper kIcuUpper = [](UChar* d, int32_t dn, const UChar* s, int32_t sn, UErrorCode* e) {
  return u_strToUpper(d, dn, s, sn, "", e);
};
const IcuMapper kIcuLower = [](UChar* d, int32_t dn, const UChar* s, int32_t sn, UErrorCode* e) {
  return u_strToLower(d, dn, s, sn, "", e);
};

// A lone surrogate is no character and has no valid UTF-8 form, so it cannot go through the UTF-8
// functions and be compared.
bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Every code point that differs, as "U+XXXX what", the first few only.
class Differences {
 public:
  void Add(char32_t c, const char* what) {
    if (list_.size() < 20) {
      // The longest form, "U+10FFFF " with its terminator, takes 10 of the 16 characters.
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(c));
      list_.push_back(code + std::string(what));
    }
    // Counted past the twentieth entry too, so the total stays true when the list is cut short.
    ++count_;
  }
  std::string Text() const {
    std::string out = std::to_string(count_) + " differences:";
    for (const std::string& d : list_)
      out += " " + d + ";";
    return out;
  }
  int Count() const { return count_; }

 private:
  std::vector<std::string> list_;
  int count_ = 0;
};

TEST(TextIcuTest, LetterCaseOfEveryCodePointAsIcu) {
  Differences diffs;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (IsSurrogate(c))
      continue;
    const std::u32string one(1, c);
    if (FoldChar(c) != static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)))
      diffs.Add(c, "simple folding");
    if (UpperLetter(c) != static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))))
      diffs.Add(c, "simple capital");
    // Full folding may lengthen the text where simple folding maps one to one: ß stays ß above but
    // becomes ss here.
    if (FoldCase(ToUtf8(one)) != IcuMap(kIcuFold, one))
      diffs.Add(c, "full folding");
    if (ToUpper(ToUtf8(one)) != IcuMap(kIcuUpper, one))
      diffs.Add(c, "upper case");
    // Beside a capital sigma, each character also shows whether a word's case looks through it.
    for (const std::u32string& text : {one + U"Σ", U"AΣ" + one, U"Σ" + one}) {
      // A sigma becomes ς when a cased letter stands before it and none after. The three texts put
      // the character before the sigma, after it, and after a sigma with nothing before it; for b
      // they give bς, aσb and σb.
      if (ToLower(ToUtf8(text)) != IcuMap(kIcuLower, text))
        diffs.Add(c, "lower case beside a sigma");
    }
  }
  EXPECT_EQ(diffs.Count(), 0) << diffs.Text();
}

TEST(TextIcuTest, FinalSigmaInWordsAsIcu) {
  // The apostrophe and the combining U+0301 are looked through when the end of a word is sought,
  // so ΟΔΟΣ' still ends in ς. A sigma alone or after the digit has no letter before it and gives
  // σ.
  const std::u32string texts[] = {U"ΟΔΟΣ", U"ΟΔΟΣ ΟΔΟΣ", U"ΟΔΟΣ'",          U"ΟΔ'Σ",
                                  U"Σ",    U"ΣΑ",        U"Α\u0301Σ\u0301", U"1Σ"};
  for (const std::u32string& text : texts)
    EXPECT_EQ(ToLower(ToUtf8(text)), IcuMap(kIcuLower, text)) << ToUtf8(text);
  EXPECT_EQ(ToLower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
}

std::u32string IcuUtf32(std::string_view utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto n = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // U8_NEXT gives a negative value for each ill-formed piece it steps over, so the number of
    // replacement characters is compared as well as their places.
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

TEST(TextIcuTest, Utf8DecodingOfEveryShortSequenceAsIcu) {
  // Each boundary of the lead and trail byte ranges, and bytes that are never valid.
  const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  int differences = 0;
  std::string first;
  std::string text;
  // Walks depth first with text as the shared prefix: it is compared before it grows, and pop_back
  // restores it for the next byte. The 25 bytes give 1 + 25 + 625 + 15625 + 390625 = 406901 texts,
  // the empty one included.
  const std::function<void(int)> each = [&](int depth) {
    if (ToUtf32(text) != IcuUtf32(text) || Length(text) != IcuUtf32(text).size()) {
      if (differences++ == 0)
        first = text;
    }
    // Four bytes is the longest valid UTF-8 sequence.
    if (depth == 4)
      return;
    for (unsigned char b : bytes) {
      text.push_back(static_cast<char>(b));
      each(depth + 1);
      text.pop_back();
    }
  };
  each(0);
  EXPECT_EQ(differences, 0) << "first: " << ::testing::PrintToString(first);
}

TEST(TextIcuTest, Utf8EncodingAsIcu) {
  for (char32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xD800u, 0xDFFFu, 0xE000u, 0xFFFFu,
                     0x10000u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
    uint8_t buf[4];
    int32_t len = 0;
    UBool error = false;
    U8_APPEND(buf, len, 4, static_cast<UChar32>(c), error);
    // U8_APPEND reports an error for surrogates and for values above 0x10FFFF; ToUtf8 must then
    // give U+FFFD, whose bytes are EF BF BD.
    const std::string expected =
        error ? "\xEF\xBF\xBD" : std::string(reinterpret_cast<const char*>(buf), len);
    EXPECT_EQ(ToUtf8(std::u32string(1, c)), expected) << std::hex << static_cast<unsigned>(c);
  }
}

// Lets unique_ptr close the converter even when a failed ASSERT leaves the test early.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

TEST(TextIcuTest, Cp1250OfEveryCodePointAndByteAsIcu) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open("windows-1250", &status));
  // Makes ICU write a question mark for a character the code page lacks, so that its output can
  // equal that of EncodeCp1250.
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  ASSERT_TRUE(U_SUCCESS(status));

  Differences diffs;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (IsSurrogate(c))
      continue;
    const std::u16string in = Utf16(std::u32string(1, c));
    char out[8];
    // ICU calls do nothing when status already holds a failure, so one bad character would spoil
    // the rest without this reset.
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv.get(), out, sizeof out, reinterpret_cast<const UChar*>(in.data()),
                                      static_cast<int32_t>(in.size()), &status);
    if (EncodeCp1250(ToUtf8(std::u32string(1, c))) != std::string(out, static_cast<std::size_t>(n)))
      diffs.Add(c, "encoded");
  }
  // The bytes share the report of the code points: "U+0081 decoded" would mean byte 0x81.
  for (char32_t byte = 0; byte < 0x100; ++byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv.get(), out, 4, &in, 1, &status);
    if (DecodeCp1250(std::string(1, in)) != ToUtf8(Utf32(reinterpret_cast<const char16_t*>(out), n)))
      diffs.Add(byte, "decoded");
  }
  EXPECT_EQ(diffs.Count(), 0) << diffs.Text();
}

}  // namespace
}  // namespace halv::text
