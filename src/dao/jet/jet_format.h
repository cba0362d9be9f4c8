#pragma once

// Telling a genuine Jet or ACE file from the project's own databases (SQLite files) by its first
// bytes, before anything opens it.

#include <cstddef>
#include <string_view>

namespace halv::dao::jet {

enum class JetFormat {
  kNotJet,
  kJet3,  // Access 97: 2 KB pages, text in the database's code page
  kJet4,  // Access 2000-2003: 4 KB pages, text in UTF-16 with its compression
  kAce,   // Access 2007 and later: the Jet 4 layout under its own signature
};

// How many first bytes DetectJetFormat needs to decide.
inline constexpr std::size_t kJetHeaderSize = 0x15;

// The format that `header` (the file's first bytes) announces: "Standard Jet DB" with version
// byte 0 or 1, or "Standard ACE DB" with a version byte libmdb reads (2 to 6), at offset 4 of a
// header page. Anything else, a short header included, is kNotJet.
JetFormat DetectJetFormat(std::string_view header);
inline bool IsGenuineJet(std::string_view header) {
  return DetectJetFormat(header) != JetFormat::kNotJet;
}

// The page size of a genuine format (kNotJet has none: 0).
std::size_t JetPageSize(JetFormat format);

}  // namespace halv::dao::jet
