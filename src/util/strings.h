#pragma once

// The text and path helpers of modGlob that the whole program shares. Texts are UTF-8;
// positions are 1-based character positions (0 = none); "letter case ignored" is full Unicode
// case folding, so accented capitals equal their small letters ("Č" = "č", "SS" = "ß").

#include <string>
#include <vector>

#include "platform/env.h"

namespace halv::util {

// Takes the next item off a separated list: returns the part of `text` before the first
// `separator` (letter case ignored) and removes that part and the separator from `text`. When
// either is empty or the separator does not occur, returns the whole text and empties it.
// Callers loop while `text` is not empty, so "a;b;" yields "a", "b" and "a;;b" yields "a", "", "b".
std::string GetToken(std::string& text, const std::string& separator);

// `text` with every occurrence of `search` (letter case ignored, scanning left to right)
// replaced by `replacement`; the replacement itself is never scanned again.
std::string ReplaceText(const std::string& text, const std::string& search, const std::string& replacement);

// `path` ending in "\": unchanged when it already does, "\" for an empty path.
std::string EnsureBackslash(const std::string& path);

// `path` without one trailing "\" (only one).
std::string StripBackslash(const std::string& path);

// The character position of the last of the non-overlapping occurrences of `search` in `text`
// found from the left (letter case ignored), or 0: "aa" in "aaa" is at 1.
long LastPos(const std::string& text, const std::string& search);

// The lines of a text whose lines end in CR LF (the last one may end without), empty ones left out.
std::vector<std::string> Lines(const std::string& text);

// Splits a full file path into its folder (with the trailing "\") and `file_name`. A path
// without "\" gives itself as both. With `must_exist`, a path naming no existing file gives ""
// and leaves `file_name` the whole path. A failure of the file system is written to the upgrade
// log as "modGlob.DirOfFile: " and its description, and gives "".
std::string DirOfFile(platform::Env& env, const std::string& full_path, bool must_exist,
                      std::string& file_name);

}  // namespace halv::util
