#include "util/strings.h"

#include <exception>

#include "platform/text.h"
#include "util/log.h"

namespace halv::util {

std::string GetToken(std::string& text, const std::string& separator) {
  if (!text.empty() && !separator.empty()) {
    const std::u32string chars = text::ToUtf32(text);
    const std::u32string sep = text::ToUtf32(separator);
    const std::size_t at = text::FindNoCase(chars, sep);
    if (at != std::u32string::npos) {
      // Folding may change lengths ("ß" against "SS"), so the separator's length in the text
      // is what the match covered there, not the length of `separator`.
      const std::size_t rest = at + text::MatchLengthNoCase(chars, sep, at);
      std::string token = text::ToUtf8(std::u32string_view(chars).substr(0, at));
      text = text::ToUtf8(std::u32string_view(chars).substr(rest));
      return token;
    }
  }
  std::string token = std::move(text);
  text.clear();
  return token;
}

std::string ReplaceText(const std::string& text, const std::string& search, const std::string& replacement) {
  // No caller searches for an empty text; giving the text back unchanged is the harmless answer
  // (an empty search text would otherwise "occur" at every position).
  if (search.empty())
    return text;
  const std::u32string chars = text::ToUtf32(text);
  const std::u32string needle = text::ToUtf32(search);
  const std::u32string_view view(chars);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = text::FindNoCase(chars, needle, pos);
    if (at == std::u32string::npos)
      break;
    out += text::ToUtf8(view.substr(pos, at - pos));
    out += replacement;
    pos = at + text::MatchLengthNoCase(chars, needle, at);
  }
  out += text::ToUtf8(view.substr(pos));
  return out;
}

std::string EnsureBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\')
    return path;
  return path + '\\';
}

std::string StripBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\')
    return path.substr(0, path.size() - 1);
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    if (end > start)
      lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

long LastPos(const std::string& text, const std::string& search) {
  const std::u32string chars = text::ToUtf32(text);
  const std::u32string needle = text::ToUtf32(search);
  if (chars.empty() || needle.empty() || chars.size() < needle.size())
    return 0;
  long last = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text::FindNoCase(chars, needle, from);
    if (at == std::u32string::npos)
      break;
    last = static_cast<long>(at) + 1;
    from = at + text::MatchLengthNoCase(chars, needle, at);
  }
  return last;
}

std::string DirOfFile(platform::Env& env, const std::string& full_path, bool must_exist,
                      std::string& file_name) {
  file_name = full_path;
  if (full_path.empty())
    return "";
  try {
    if (must_exist && !env.FileExists(full_path))
      return "";
    // A backslash byte never occurs inside a multi-byte UTF-8 character, so the last one by
    // bytes is the one LastPos finds by characters.
    const std::size_t p = full_path.rfind('\\');
    if (p == std::string::npos)
      return full_path;
    file_name = full_path.substr(p + 1);
    return full_path.substr(0, p + 1);
  } catch (const std::exception& e) {
    WriteLog(env, std::string("modGlob.DirOfFile: ") + e.what());
    return "";
  }
}

}  // namespace halv::util
