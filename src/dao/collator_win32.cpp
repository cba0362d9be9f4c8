#include <cstring>
#include <string>

#include "dao/collator.h"
#include "platform/win32/windows_api.h"

namespace halv::dao {
namespace {

// The Windows locale of each language the engine knows.
const wchar_t* WindowsLocale(int language) {
  switch (language) {
    case 0x0405:
      return L"cs-CZ";
    case 0x041B:
      return L"sk-SK";
    case 0x0407:
      return L"de-DE";
    case 0x0409:
      return L"en-US";
    default:
      return nullptr;
  }
}

// Letters and accents count; letter case does not, nor do the width and kana variants that ICU
// also tells apart only beyond the secondary strength.
constexpr DWORD kFlags = NORM_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;

// UTF-8 → UTF-16 into `out`; a UTF-8 text never has more UTF-16 units than bytes.
int Widen(const void* text, int bytes, std::wstring& out) {
  out.resize(static_cast<std::size_t>(bytes));
  if (bytes == 0)
    return 0;
  return MultiByteToWideChar(CP_UTF8, 0, static_cast<const char*>(text), bytes, out.data(), bytes);
}

}  // namespace

void* OpenCollator(int language) {
  return const_cast<wchar_t*>(WindowsLocale(language));
}

int CompareWithCollator(void* collator, int la, const void* a, int lb, const void* b) {
  // SQLite may sort on worker threads, each with its own buffers.
  thread_local std::wstring wa;
  thread_local std::wstring wb;
  const int na = Widen(a, la, wa);
  const int nb = Widen(b, lb, wb);
  const int r = CompareStringEx(static_cast<const wchar_t*>(collator), kFlags, wa.data(), na, wb.data(), nb,
                                nullptr, nullptr, 0);
  if (r == 0) {
    // The system refused the comparison: the bytes still give a consistent order.
    const int common = std::memcmp(a, b, static_cast<std::size_t>(la < lb ? la : lb));
    return common != 0 ? common : la - lb;
  }
  return r - CSTR_EQUAL;
}

// The locale names are static: nothing to free.
void CloseCollator(void*) {}

}  // namespace halv::dao
