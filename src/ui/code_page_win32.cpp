/*
 * Converts code page bytes to UTF-32 by way of the system's UTF-16, joining surrogate pairs.
 */
#include "platform/win32/windows_api.h"
#include "ui/code_page.h"
#include "ui/utf16.h"

namespace halv::ui {
namespace {

constexpr UINT kDefaultCodePage = 1250;

}  // namespace

std::u32string DecodeCodePage(std::string_view bytes, int code_page) {
  std::u32string out;
  const auto page = static_cast<UINT>(code_page);
  // Zero would select the system's own ANSI page, so it is sent to 1250 along with negative
  // numbers.
  const UINT known = code_page > 0 && IsValidCodePage(page) ? page : kDefaultCodePage;
  const int size = static_cast<int>(bytes.size());
  // This call only measures; empty input yields 0 and so an empty result.
  const int n = MultiByteToWideChar(known, 0, bytes.data(), size, nullptr, 0);
  if (n <= 0)
    return out;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(known, 0, bytes.data(), size, wide.data(), n);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto c = static_cast<char32_t>(wide[i]);
    const auto next = i + 1 < wide.size() ? static_cast<char32_t>(wide[i + 1]) : U'\0';
    // A surrogate without its partner is passed on unchanged.
    if (IsLeadSurrogate(c) && IsTrailSurrogate(next)) {
      out += Supplementary(c, next);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace halv::ui
