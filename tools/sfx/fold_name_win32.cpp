#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "sfx/fold_name.h"

namespace halv::payload {

// The file system compares names by upper-casing them without regard to any language, which
// is what the invariant locale's upper case does.
std::string FoldName(std::string_view name) {
  std::wstring wide = platform::win32::Widen(name);
  if (wide.empty())
    return {};
  std::wstring upper(wide.size(), L'\0');
  const int length =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0)
    return platform::win32::Narrow(wide);
  upper.resize(static_cast<std::size_t>(length));
  return platform::win32::Narrow(upper);
}

}  // namespace halv::payload
