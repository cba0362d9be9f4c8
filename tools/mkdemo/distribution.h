#pragma once

// The distribution folder C:\HalvUpg\ of the demo: the upgrade program and its payload.

#include <filesystem>

#include "platform/env.h"

namespace halv::mkdemo {

// Copies the upgrade program `upgrader` (a host file) as HalvUpgr.exe and packs the payload
// folder `payload` (a host folder) with the real `halvpack` into HalvXUpg.exe beside it: onto
// halvpack's own Linux extractor, or onto `windows_extractor` when one is given (halvsfx.exe of a
// Windows build). Throws std::runtime_error when halvpack fails.
void WriteDistribution(platform::Env& env, const std::filesystem::path& upgrader,
                       const std::filesystem::path& halvpack, const std::filesystem::path& payload,
                       const std::filesystem::path& windows_extractor = {});

}  // namespace halv::mkdemo
