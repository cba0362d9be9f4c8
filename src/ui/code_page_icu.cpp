#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <map>
#include <memory>

#include "ui/code_page.h"

namespace halv::ui {
namespace {

constexpr int kDefaultCodePage = 1250;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Each page is opened once per thread: a converter keeps state while it converts, and opening
// one costs more than a run of text does.
UConverter* ConverterOf(int code_page) {
  thread_local std::map<int, Converter> open;
  auto it = open.find(code_page);
  if (it == open.end()) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = "windows-" + std::to_string(code_page);
    // ucnv_open answers null for a page it does not know.
    it = open.emplace(code_page, Converter(ucnv_open(name.c_str(), &status))).first;
  }
  if (!it->second && code_page != kDefaultCodePage)
    return ConverterOf(kDefaultCodePage);
  return it->second.get();
}

}  // namespace

std::u32string DecodeCodePage(std::string_view bytes, int code_page) {
  std::u32string out;
  UConverter* conv = ConverterOf(code_page);
  if (conv == nullptr)
    return out;
  std::u16string wide(2 * bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      ucnv_toUChars(conv, reinterpret_cast<UChar*>(wide.data()), static_cast<int32_t>(wide.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status))
    return out;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(wide.data(), i, n, c);
    out += static_cast<char32_t>(c);
  }
  return out;
}

}  // namespace halv::ui
