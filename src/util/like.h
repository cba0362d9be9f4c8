#pragma once

// The language's Like operator under Option Compare Text (letter case ignored). Not the file
// system's wildcard (platform/wildcard.h), which has no "#" and no brackets and treats "*.*"
// and a trailing ".*" its own way; the two must not be mixed up.

#include <string_view>

namespace halv::util {

// The language's run-time error "Invalid pattern string".
inline constexpr long kErrInvalidPattern = 93;

// True when `text` matches `pattern`:
//   ?         any one character
//   *         any run of characters, also none
//   #         one digit 0-9
//   [list]    one character of the list; [!list] one character not in it. A list holds single
//             characters and ascending ranges "a-z"; "-" first (after "!") or last stands for
//             itself, and "[", "?", "#", "*" in a list stand for themselves ("[[]" matches "[").
//   []        nothing (a zero-length text)
//   any other character, "]" and "!" outside brackets included, stands for itself.
// Characters compare by simple case folding, one by one ("Č" matches "č", "C" does not), and so do
// range bounds: a range covers the folded code points between its folded bounds.
// Throws halv::Error kErrInvalidPattern for a list without "]", a descending range, or "-" inside
// a list where it can be neither a bound nor a literal ("[a--z]").
bool Like(std::string_view text, std::string_view pattern);

}  // namespace halv::util
