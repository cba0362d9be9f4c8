#pragma once

// The registry files of a Wine prefix ("system.reg", "user.reg"): text files headed
// "WINE REGISTRY Version 2" with one "[key\\path] stamp" line per key and its values below it.

#include <string>

#include "platform/env.h"

namespace halv::platform::registry {

// Looks up value `name` (the empty name is the key's default value "@") of `key` (single
// backslashes, any letter case) in the text of a registry file. Links on the way to the key
// ("CurrentControlSet" onto "ControlSet001") are followed as opening the key follows them, as
// far as their targets lie in the same file. Returns 0 and fills `value`, or 2 (not found) and
// leaves `value` untouched.
long FindValue(const std::string& file_text, const std::string& key, const std::string& name,
               Env::RegistryValue& value);

}  // namespace halv::platform::registry
