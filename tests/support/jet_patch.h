#pragma once

// Crafted copies of the public Jet samples for what they never show: a field of a type the reader
// cannot decode, and Jet 3 text in another code page. The bytes to change are found through
// libmdb in the sample itself, not taken from a hex dump, so that a wrong place fails loudly.

#include <filesystem>
#include <string>
#include <string_view>

namespace halv::testing {

// The bytes of `sample` with the type byte of field `field` of table `table` set to `type` (0x10
// for Decimal, 0x12 for an attachment or multi-value field). The byte is the first of the field's
// entry in the table definition page, after the table's real-index entries; the entry is told by
// the field's number in it. Throws std::runtime_error when the table, the field or an entry with
// the field's old type is not where the layout puts it.
std::string WithFieldType(const std::filesystem::path& sample, std::string_view table, std::string_view field,
                          int type);

// The bytes of the Jet 3 file `sample` whose header names code page `code_page` (0 for none).
// Throws std::runtime_error when libmdb does not read the new code page back.
std::string WithCodePage(const std::filesystem::path& sample, int code_page);

}  // namespace halv::testing
