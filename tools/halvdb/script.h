#pragma once

// The statements of a Jet SQL script as halvdb takes them: a statement ends with a ";" at the
// end of a line (blanks after it aside), lines whose first non-blank characters are "--" are
// comments, and text after the last ";" is one more statement.

#include <string>
#include <string_view>
#include <vector>

namespace halv::halvdb {

std::vector<std::string> SplitScript(std::string_view script);

}  // namespace halv::halvdb
