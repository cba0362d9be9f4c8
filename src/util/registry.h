#pragma once

// Registry reading of modRegistry: values come back as text, and a missing or unusable value is
// an empty text, never an error.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/env.h"

namespace halv::util {

// The predefined handle of HKEY_LOCAL_MACHINE, as the Windows API numbers it.
inline constexpr uint32_t kHKeyLocalMachine = 0x80000002;

// A value read from the registry: nothing, a text (REG_SZ) or a number (REG_DWORD).
using RegValue = std::variant<std::monostate, std::string, long long>;

// Reads value `name` of `key` in `hive` into `value`. Returns 0 on success; -1 for a value of
// another type than REG_SZ and REG_DWORD (an expandable string included), leaving `value`
// untouched; the registry's non-zero code (2, not found) when key or value is missing, also
// leaving `value` untouched. A REG_DWORD is read as the signed 32-bit number a Long holds, so
// 0xFFFFFFFF is -1.
long QueryRegValue(platform::Env& env, uint32_t hive, const std::string& key, const std::string& name,
                   RegValue& value);

// The value as text: a REG_SZ cut at its first NUL, a REG_DWORD in decimal, anything else
// (missing, expandable, binary) "".
std::string GetRegValue(platform::Env& env, uint32_t hive, const std::string& key, const std::string& name);

// The text before its first NUL character, or the whole text when it holds none.
std::string StripNul(const std::string& text);

// This computer's name: the registry's "ComputerName" under HKEY_LOCAL_MACHINE, or the host
// name when the registry holds none.
std::string ComputerName(platform::Env& env);

}  // namespace halv::util
