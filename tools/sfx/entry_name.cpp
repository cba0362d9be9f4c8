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
  for (const std::string& part : RawComponents(name)) {
    if (Climbs(part))
      return "odkaz do nadradeného priečinka (\"" + part + "\")";
  }
  if (NameComponents(name).empty())
    return "prázdny názov";
  return "";
}

}  // namespace halv::payload
