#include "app/parse_command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::app {
namespace {

// The whole text is read once, character by character: cutting a token off the front of the
// rest, as GetToken does, would copy the rest for every switch.

constexpr std::u32string_view kSilent = U"/silent";
constexpr std::u32string_view kSilentSwitches = U"/D /F";
constexpr std::u32string_view kFolderSwitch = U"dir=";

std::u32string_view TrimSpaces(std::u32string_view s) {
  const std::size_t first = s.find_first_not_of(U' ');
  if (first == std::u32string_view::npos)
    return {};
  return s.substr(first, s.find_last_not_of(U' ') - first + 1);
}

// Whether `c` is `letter` in any letter case, by full case folding as ReplaceText compares. No
// character folds to more than one character of "/silent", so matching it character by
// character finds what ReplaceText finds.
bool SameLetterNoCase(char32_t c, char32_t letter) {
  return c == letter || text::EqualsNoCase(text::ToUtf8(std::u32string_view(&c, 1)),
                                           text::ToUtf8(std::u32string_view(&letter, 1)));
}

// ReplaceText(text, "/silent", "/D /F") in one pass.
std::u32string ExpandSilent(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t matched = 0;
    while (matched < kSilent.size() && i + matched < text.size() &&
           SameLetterNoCase(text[i + matched], kSilent[matched])) {
      ++matched;
    }
    if (matched == kSilent.size()) {
      out += kSilentSwitches;
      i += matched;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The character's own small letter, one to one as LCase lowers a letter: the first character of
// its full lower case. Only "İ" has a longer one ("i" and a combining dot), and its small letter
// is "i", so "DİR=" is a folder switch.
char32_t SmallLetter(char32_t c) {
  return text::ToUtf32(text::ToLower(text::ToUtf8(std::u32string_view(&c, 1)))).front();
}

bool IsFolderSwitch(std::u32string_view token) {
  if (token.size() <= kFolderSwitch.size())
    return false;
  for (std::size_t i = 0; i < kFolderSwitch.size(); ++i) {
    if (SmallLetter(token[i]) != kFolderSwitch[i])
      return false;
  }
  return true;
}

// The folder switch's value as it ends up in gsCmdDir: unquoted, kept only when it exists.
std::string FolderValue(std::string value, platform::Env& env) {
  if (!value.empty() && value.front() == '"')
    value.erase(0, 1);
  if (!value.empty() && value.back() == '"')
    value.pop_back();
  if (!value.empty() && value.back() == '\\')
    value.pop_back();
  if (value.empty())
    return "";
  bool found = false;
  util::ResumeNext([](const Error&) {},
                   [&] {
                     found = env.FileExists(value) || env.FolderExists(value) ||
                             env.FileExists(value + "\\Halvora.ini");
                   });
  return found ? util::EnsureBackslash(value) : "";
}

void TakeSwitch(std::u32string_view token, UpgradeState& state, platform::Env& env) {
  if (IsFolderSwitch(token)) {
    state.gsCmdDir = FolderValue(text::ToUtf8(token.substr(kFolderSwitch.size())), env);
  } else if (text::FoldChar(token.front()) == U'q') {
    state.gbUpdateLinked = true;
  } else {
    state.gsRunMode += text::ToUtf8(std::u32string(1, text::UpperLetter(token.front())));
  }
}

}  // namespace

void ParseCommandLine(const std::string& arguments, UpgradeState& state, platform::Env& env,
                      ui::Shell& shell) {
  util::ResumeNext(
      [&](const Error& e) {
        shell.MessageBox("Chyba: " + e.Description(), ui::kProgramTitle, ui::Buttons::kOkOnly,
                         ui::Icon::kNone);
      },
      [&] {
        const std::u32string chars = text::ToUtf32(arguments);
        const std::u32string text = ExpandSilent(TrimSpaces(chars));
        const std::u32string_view rest(text);
        for (std::size_t start = 0; start <= rest.size();) {
          const std::size_t end = std::min(rest.find(U'/', start), rest.size());
          const std::u32string_view token = TrimSpaces(rest.substr(start, end - start));
          if (!token.empty())
            TakeSwitch(token, state, env);
          start = end + 1;
        }
      });
}

}  // namespace halv::app
