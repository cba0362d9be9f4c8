#include "app/parse_command_line.h"

#include "platform/text.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::app {
namespace {

std::string TrimSpaces(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The first character of a token, upper-cased.
std::string FirstLetter(const std::string& token) {
  const std::u32string chars = text::ToUtf32(token);
  return text::ToUpper(text::ToUtf8(chars.substr(0, 1)));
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

bool IsFolderSwitch(const std::string& token) {
  return text::ToLower(token).rfind("dir=", 0) == 0 && text::Length(token) > 4;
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
        std::string text = util::ReplaceText(TrimSpaces(arguments), "/silent", "/D /F");
        while (!text.empty()) {
          const std::string token = TrimSpaces(util::GetToken(text, "/"));
          if (token.empty())
            continue;
          if (IsFolderSwitch(token)) {
            state.gsCmdDir = FolderValue(text::ToUtf8(text::ToUtf32(token).substr(4)), env);
          } else if (FirstLetter(token) == "Q") {
            state.gbUpdateLinked = true;
          } else {
            state.gsRunMode += FirstLetter(token);
          }
        }
      });
}

}  // namespace halv::app
