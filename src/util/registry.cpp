#include "util/registry.h"

#include <cstdint>
#include <exception>

#include "platform/error.h"

namespace halv::util {

long QueryRegValue(platform::Env& env, uint32_t hive, const std::string& key, const std::string& name,
                   RegValue& value) {
  platform::Env::RegistryValue raw;
  long code = 0;
  try {
    code = env.QueryRegistryValue(hive, key, name, raw);
  } catch (const Error& e) {
    // An unreadable registry is an answer like any other: its code goes back to the caller.
    return e.Number();
  } catch (const std::exception&) {
    return kErrInternal;
  }
  if (code != 0)
    return code;
  switch (raw.type) {
    case platform::Env::RegistryValue::kString:
      value = raw.text;
      return 0;
    case platform::Env::RegistryValue::kDword:
      value = static_cast<long long>(static_cast<int32_t>(raw.number));
      return 0;
    default:
      return -1;
  }
}

std::string GetRegValue(platform::Env& env, uint32_t hive, const std::string& key, const std::string& name) {
  RegValue value;
  QueryRegValue(env, hive, key, name, value);
  if (const auto* number = std::get_if<long long>(&value))
    return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value))
    return StripNul(*text);
  return "";
}

std::string StripNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

std::string ComputerName(platform::Env& env) {
  const std::string name =
      GetRegValue(env, kHKeyLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                  "ComputerName");
  return name.empty() ? env.HostName() : name;
}

}  // namespace halv::util
