#include "halvdb/script.h"

namespace halv::halvdb {
namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::vector<std::string> SplitScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  auto finish = [&] {
    const std::string_view statement = Trim(current);
    if (!statement.empty())
      statements.emplace_back(statement);
    current.clear();
  };
  while (!script.empty()) {
    const auto end = script.find('\n');
    const std::string_view line = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.substr(0, 2) == "--")
      continue;
    if (!trimmed.empty() && trimmed.back() == ';') {
      current += trimmed.substr(0, trimmed.size() - 1);
      finish();
    } else {
      current += trimmed;
      current += "\r\n";
    }
  }
  finish();
  return statements;
}

}  // namespace halv::halvdb
