/*
 * Turns a built-in script into single statements and executes them in order. Comment lines go
 * first, then a scan that keeps track of quotes cuts the rest at semicolons. The first failing
 * statement ends the run.
 */
#include "mkdemo/jet_script.h"

#include <stdexcept>

#include "mkdemo/sql_scripts.h"
#include "platform/error.h"

namespace halv::mkdemo {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Text of blanks alone gives an empty string, which SplitStatements then drops.
std::string Trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return std::string(text.substr(begin, end - begin));
}

// The script without its comment lines; a comment never stands inside a statement's quotes in
// our scripts, and Jet itself knows no comments, so they go before the statements are cut.
std::string WithoutComments(std::string_view script) {
  std::string out;
  std::size_t pos = 0;
  while (pos < script.size()) {
    std::size_t end = script.find('\n', pos);
    // `end` lies past the newline, so kept lines retain their breaks and words on neighbouring
    // lines do not run together.
    end = end == std::string_view::npos ? script.size() : end + 1;
    const std::string_view line = script.substr(pos, end - pos);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line.substr(first, 2) != "--")
      out.append(line);
    pos = end;
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitStatements(std::string_view script) {
  const std::string text = WithoutComments(script);
  std::vector<std::string> statements;
  // The quote character now open, or 0 outside quotes; the other kind of quote inside it is plain
  // text.
  char quote = 0;
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    std::string statement = Trimmed(std::string_view(text).substr(start, end - start));
    if (!statement.empty())
      statements.push_back(std::move(statement));
    // Steps over the semicolon. For "A;" the start becomes 2, the text's length, where substr
    // still yields an empty piece.
    start = end + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote)
        quote = 0;  // a doubled quote closes and reopens: the same for cutting
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      take(i);
    }
  }
  // Picks up a last statement that has no semicolon.
  take(text.size());
  return statements;
}

void RunScript(dao::Database& db, std::string_view name) {
  const std::vector<std::string> statements = SplitStatements(SqlScript(name));
  for (std::size_t i = 0; i < statements.size(); ++i) {
    try {
      // Without dbFailOnError, DAO can pass over rows it could not change without raising an
      // error.
      db.Execute(statements[i], dao::dbFailOnError);
    } catch (const Error& e) {
      // The number counts from 1 over the statements left after cutting, not over lines of the
      // script.
      throw std::runtime_error("Skript " + std::string(name) + ", príkaz " + std::to_string(i + 1) + " (" +
                               statements[i] + "): " + e.Description());
    }
  }
}

}  // namespace halv::mkdemo
