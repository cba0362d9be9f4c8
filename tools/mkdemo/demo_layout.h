#pragma once

// Where the demo puts things in its Windows namespace, and the versions it plays.

namespace halv::mkdemo {

// The installed application, as the upgrade looks for it.
inline constexpr const char* kInstallFolder = "C:\\KORVEN\\Halvora\\";
// The folder that a user would get on a CD or from the vendor's site.
inline constexpr const char* kDistributionFolder = "C:\\HalvUpg\\";
inline constexpr const char* kSystemFolder = "C:\\windows\\system32\\";

// The installed version and the one the upgrade brings.
inline constexpr const char* kOldVersion = "3.0.4";
inline constexpr const char* kOldDbVersion = "3.0.0.4";
inline constexpr const char* kNewVersion = "3.0.6";

}  // namespace halv::mkdemo
