#pragma once

// Names of the payload as Windows compares them: two names that fold alike are one file.

#include <string>
#include <string_view>

namespace halv::payload {

// The form of the UTF-8 `name` that is equal for names that differ in letter case only.
std::string FoldName(std::string_view name);

}  // namespace halv::payload
