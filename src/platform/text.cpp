#include "platform/text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace halv::text {
namespace {

// Appends the full case folding of one character (one to three characters).
void AppendFolded(char32_t c, std::u32string& out) {
  if (c < 0x80) {
    out.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(dst, 8, src, src_len, U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) {
    out.push_back(c);
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 folded;
    U16_NEXT(dst, i, n, folded);
    out.push_back(static_cast<char32_t>(folded));
  }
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

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenCp1250() {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open("windows-1250", &status));
  if (U_FAILURE(status))
    return nullptr;
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  return conv;
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (char32_t c : ToUtf32(utf8)) {
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string FromUtf16(const char16_t* data, int32_t n) {
  std::u32string code_points;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(data, i, n, c);
    code_points.push_back(static_cast<char32_t>(c));
  }
  return ToUtf8(code_points);
}

}  // namespace

std::u32string ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto n = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    uint8_t buf[4];
    int32_t len = 0;
    UBool error = false;
    U8_APPEND(buf, len, 4, static_cast<UChar32>(c), error);
    if (error) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
    }
  }
  return out;
}

std::size_t Length(std::string_view utf8) {
  return ToUtf32(utf8).size();
}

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

using CaseMapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::string MapCase(std::string_view utf8, CaseMapper mapper) {
  const std::u16string wide = ToUtf16(utf8);
  std::u16string out(wide.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      mapper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
             reinterpret_cast<const UChar*>(wide.data()), static_cast<int32_t>(wide.size()), "", &status);
  if (U_FAILURE(status))
    return std::string(utf8);
  return FromUtf16(out.data(), n);
}

}  // namespace

std::string ToUpper(std::string_view utf8) {
  return MapCase(utf8, u_strToUpper);
}
std::string ToLower(std::string_view utf8) {
  return MapCase(utf8, u_strToLower);
}

char32_t UpperLetter(char32_t c) {
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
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
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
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

std::string EncodeCp1250(std::string_view utf8) {
  if (IsAscii(utf8))
    return std::string(utf8);

  std::string out;
  Converter conv = OpenCp1250();
  const std::u16string wide = ToUtf16(utf8);
  if (!conv)
    return out;
  UErrorCode status = U_ZERO_ERROR;
  out.resize(wide.size() * 2 + 1);
  const int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(wide.data()),
                                    static_cast<int32_t>(wide.size()), &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
  return out;
}

std::string DecodeCp1250(std::string_view bytes) {
  if (IsAscii(bytes))
    return std::string(bytes);

  Converter conv = OpenCp1250();
  if (!conv)
    return {};
  std::u16string wide(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status))
    return {};
  return FromUtf16(wide.data(), n);
}

}  // namespace halv::text
