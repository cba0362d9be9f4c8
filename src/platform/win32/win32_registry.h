#pragma once

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace halv::platform::win32 {

// Reads value `name` (empty: the key's default value) of `key` below the predefined key `hive`
// (0x80000001 HKEY_CURRENT_USER, 0x80000002 HKEY_LOCAL_MACHINE) from the system's registry.
// Returns 0 and fills `value`, or the system's code (2: not found, 6: a hive it does not know)
// with `value` untouched.
long ReadRegistryValue(uint32_t hive, const std::string& key, const std::string& name,
                       Env::RegistryValue& value);

}  // namespace halv::platform::win32
