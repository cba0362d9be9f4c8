#include "platform/text.h"

namespace halv::text {
namespace {

bool IsTrail(unsigned char b) {
  return b >= 0x80 && b <= 0xBF;
}

// The range that the first trail byte of a sequence may take after `lead`: it rules out
// overlong forms, surrogates and values above U+10FFFF.
struct TrailRange {
  unsigned char low;
  unsigned char high;
};

TrailRange FirstTrailRange(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

}  // namespace

// An ill-formed sequence becomes one U+FFFD for its longest valid beginning (or for a lone byte),
// and decoding goes on at the byte that broke it, as the Unicode standard recommends.
std::u32string ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    std::size_t trails = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trails = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trails = 2;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trails = 3;
      c = lead & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      continue;
    }
    const TrailRange first = FirstTrailRange(lead);
    bool complete = true;
    for (std::size_t k = 0; k < trails; ++k) {
      const auto b = i < n ? static_cast<unsigned char>(utf8[i]) : 0;
      const bool fits = i < n && (k == 0 ? b >= first.low && b <= first.high : IsTrail(b));
      if (!fits) {
        complete = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
      ++i;
    }
    out.push_back(complete ? c : U'\uFFFD');
  }
  return out;
}

// Surrogates and values above U+10FFFF are no characters: they become U+FFFD.
std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

std::size_t Length(std::string_view utf8) {
  return ToUtf32(utf8).size();
}

}  // namespace halv::text
