#include "sfx/entry_name.h"

namespace halv::payload {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Every component between separators, empty ones included.
std::vector<std::string> RawComponents(std::string_view name) {
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (IsSeparator(c))
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

// Characters that no Windows file name holds, besides the separators and ":". A control character
// would also break the line that names the entry, and "*" or "?" make a pattern of a name that
// is later matched against others.
bool NotInWindowsNames(char c) {
  return static_cast<unsigned char>(c) < 0x20 ||
         std::string_view("<>\"|?*").find(c) != std::string_view::npos;
}

bool Climbs(const std::string& component) {
  return !component.empty() && component != "." && component.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

std::vector<std::string> NameComponents(std::string_view name) {
  std::vector<std::string> parts;
  for (std::string& part : RawComponents(name)) {
    if (!part.empty() && part != ".")
      parts.push_back(std::move(part));
  }
  return parts;
}

std::string UnsafeNameReason(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front()))
    return "absolútna cesta";
  if (name.find(':') != std::string_view::npos)
    return "cesta s jednotkou alebo dvojbodkou";
  for (char c : name) {
    if (NotInWindowsNames(c))
      return "znak, ktorý názov súboru vo Windows nemôže obsahovať";
  }
  for (const std::string& part : RawComponents(name)) {
    if (Climbs(part))
      return "odkaz do nadradeného priečinka (\"" + part + "\")";
  }
  if (NameComponents(name).empty())
    return "prázdny názov";
  return "";
}

}  // namespace halv::payload
