#include "platform/win32/win32_registry.h"

#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace halv::platform::win32 {
namespace {

constexpr uint32_t kHKeyCurrentUser = 0x80000001;
constexpr uint32_t kHKeyLocalMachine = 0x80000002;

// The predefined key of that number: the system's handles are the numbers, sign-extended.
HKEY Predefined(uint32_t hive) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(hive))));
}

class Key {
 public:
  ~Key() {
    if (key_ != nullptr)
      ::RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

long ReadRegistryValue(uint32_t hive, const std::string& key, const std::string& name,
                       Env::RegistryValue& value) {
  if (hive != kHKeyCurrentUser && hive != kHKeyLocalMachine)
    return ERROR_INVALID_HANDLE;
  Key opened;
  const LSTATUS open =
      ::RegOpenKeyExW(Predefined(hive), Widen(key).c_str(), 0, KEY_QUERY_VALUE, opened.Out());
  if (open != ERROR_SUCCESS)
    return open;
  const std::wstring value_name = Widen(name);
  DWORD type = 0, size = 0;
  LSTATUS read = ::RegQueryValueExW(opened.Get(), value_name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size + sizeof(wchar_t));
  // The value may grow between the two calls; the second says so and is asked again.
  while (read == ERROR_SUCCESS || read == ERROR_MORE_DATA) {
    size = static_cast<DWORD>(data.size() - sizeof(wchar_t));
    read = ::RegQueryValueExW(opened.Get(), value_name.c_str(), nullptr, &type, data.data(), &size);
    if (read != ERROR_MORE_DATA)
      break;
    data.resize(data.size() * 2);
  }
  if (read != ERROR_SUCCESS)
    return read;
  Env::RegistryValue found;
  found.type = static_cast<Env::RegistryValue::Type>(type);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    // Stored strings end in their terminator, mostly; the text stops before it.
    const std::size_t end = text.find(L'\0');
    found.text = Narrow(end == std::wstring::npos ? text : text.substr(0, end));
  } else if (type == REG_DWORD) {
    for (DWORD i = 0; i < size && i < 4; ++i)
      found.number |= static_cast<uint32_t>(data[i]) << (8 * i);
  }
  value = found;
  return ERROR_SUCCESS;
}

}  // namespace halv::platform::win32
