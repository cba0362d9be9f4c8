/*
 * Turns the split arguments into a folder and a silent flag, or throws with the usage text.
 * ParseArguments works through a queue, because a value holding a stray quote yields further
 * arguments that go back in. The order of the switches does not matter, and a repeated /silent
 * changes nothing.
 */
#include "sfx/arguments.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include "platform/command_line.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

constexpr std::string_view kDirSwitch = "/dir=";

// The switches are ASCII, and so is the case they are compared without.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// "C:\x\Upg\" → "C:\x\Upg"; a drive root keeps its backslash ("C:" alone would mean the
// drive's current folder).
std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && IsSeparator(folder.back()))
    folder.pop_back();
  if (folder.size() == 2 && folder[1] == ':')
    folder.push_back('\\');
  return folder;
}

[[noreturn]] void Refuse(const std::string& problem) {
  throw SfxError(kExitBadArguments, problem + "\n" + Usage());
}

}  // namespace

std::string Usage() {
  return "Použitie: HalvXUpg.exe /dir=\"<priečinok>\" [/silent]";
}

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  bool have_folder = false;
  std::deque<std::string> pending(args.begin(), args.end());
  while (!pending.empty()) {
    const std::string arg = pending.front();
    pending.pop_front();
    if (EqualsNoCase(arg, "/silent")) {
      parsed.silent = true;
      continue;
    }
    if (!StartsWithNoCase(arg, kDirSwitch))
      Refuse("Neznámy argument: " + arg);
    // A flag rather than a test for an empty folder, so that "/dir=" followed by "/dir=C:\x" is
    // refused as well.
    if (have_folder)
      Refuse("Prepínač /dir= je zadaný viackrát.");
    std::string value = arg.substr(kDirSwitch.size());
    // Removing the opening quote first lets the search below find the closing one.
    if (!value.empty() && value.front() == '"')
      value.erase(0, 1);
    const std::size_t quote = value.find('"');
    if (quote != std::string::npos) {
      // What follows the stray quote was meant as further arguments.
      const std::vector<std::string> rest = platform::SplitCommandLine("x " + value.substr(quote + 1));
      // The "x" filled the program name's place and is dropped. The rest goes to the front, ahead
      // of the arguments not yet read: for the value C:\x\Upg" /silent the quote is at index 8 and
      // "/silent" is read next.
      pending.insert(pending.begin(), rest.begin() + 1, rest.end());
      value.erase(quote);
    }
    parsed.folder = WithoutTrailingSeparator(value);
    have_folder = true;
  }
  // A value of separators alone, such as "\", is stripped to nothing and also ends here.
  if (parsed.folder.empty())
    Refuse("Chýba cieľový priečinok (/dir=\"<priečinok>\").");
  return parsed;
}

}  // namespace halv::sfx
