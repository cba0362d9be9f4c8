#pragma once

// UTF-16 surrogate pairs, as RTF's \uN and the Windows conversions hand out characters beyond
// the Basic Multilingual Plane.

namespace halv::ui {

constexpr bool IsLeadSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsTrailSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
// The character of a lead and a trail surrogate.
constexpr char32_t Supplementary(char32_t lead, char32_t trail) {
  return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00);
}

}  // namespace halv::ui
