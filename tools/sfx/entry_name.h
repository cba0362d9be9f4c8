#pragma once

// The names of payload entries. A name is a path relative to the folder it is unpacked into;
// Windows reads "/" and "\" alike as separators, so both split it here too.

#include <string>
#include <string_view>
#include <vector>

namespace halv::payload {

// Why `name` could land outside the folder it is unpacked into, or is no Windows name (Slovak,
// for the user), or "" when neither: a name must not be empty, must not start with a separator
// (absolute or UNC), must hold no ":" (a drive letter, or an NTFS stream) and no other character
// that Windows refuses in names (control characters, < > " | ? *), and no component may climb:
// "..", or any other run of dots and blanks only, which Windows trims down to "." or "..".
std::string UnsafeNameReason(std::string_view name);

// The components of a name, empty and "." ones dropped ("Data//./x.mdb" gives Data, x.mdb).
std::vector<std::string> NameComponents(std::string_view name);

}  // namespace halv::payload
