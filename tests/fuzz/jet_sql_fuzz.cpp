// The Jet SQL lexer and translator, and the DDL that runs in a database. Beyond not crashing:
// - lexing is total: in both dialects the tokens follow one another through the text and end at
//   its end, and the only failure is a syntax error (an open quote or date, in Jet a NUL);
// - tokens written back (names and texts quoted again) lex to the same tokens, so QuoteName and
//   QuoteText quote as the lexer reads;
// - no value becomes SQL text: a translated statement or expression holds no text literal, one
//   "?" for each value it binds and no named parameter, and binds only texts that the statement
//   or its caller wrote; where SQLite prepares it in a database with the tables it names, SQLite
//   counts the same parameters (so nothing after a ";" or a NUL goes unread), a SELECT only
//   reads, and each part that the engine runs alone (to change rows one by one) binds its own;
// - a DDL statement changes all or nothing: after a failure the schema is as it was, after a
//   success the engine's catalogue reads every table back and SQLite prepares a query of each;
// - a Jet default becomes one SQLite value, and a text default reads back as written;
// - for any input only the engine's own errors are thrown; anything else ends the run.

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dao/catalogue.h"
#include "dao/collation.h"
#include "dao/connection.h"
#include "dao/constants.h"
#include "dao/ddl.h"
#include "dao/dml.h"
#include "dao/engine.h"
#include "dao/errors.h"
#include "dao/links.h"
#include "dao/sql_lexer.h"
#include "support/temp_root.h"

namespace {

using halv::dao::Dialect;
using halv::dao::Token;
using halv::dao::TranslatedSql;
using halv::dao::Value;

// Tables of the demo databases that the seed statements name, in the engine's own DDL.
constexpr const char* kSchema[] = {
    "CREATE TABLE tbl_Kalendar (dat_datum DATETIME NOT NULL, txt_popis TEXT(60), bol_sviatok BIT, "
    "bol_readonly BIT, CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum))",
    "CREATE TABLE upg_tbl_Kalendar (dat_datum DATETIME NOT NULL, txt_popis TEXT(60), bol_sviatok BIT, "
    "bol_readonly BIT, CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum))",
    "CREATE TABLE tbl_diagnozy (txt_kod_diagnozy TEXT(6) NOT NULL, txt_nazov TEXT(200), "
    "bol_platna BIT DEFAULT True, CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_diagnozy))",
    "CREATE TABLE upg_tbl_diagnozy (txt_kod_diagnozy TEXT(6) NOT NULL, txt_nazov TEXT(200))",
    "CREATE TABLE tbl_vyrazstdtexty (id_vyraz LONG NOT NULL, txt_skupina TEXT(30), txt_vyraz TEXT(255), "
    "CONSTRAINT PrimaryKey PRIMARY KEY (id_vyraz))",
    "CREATE TABLE upg_tbl_vyrazstdtexty (id_vyraz LONG NOT NULL, txt_vyraz TEXT(255))",
    "CREATE TABLE tbl_StandartneTexty (id_std_text LONG NOT NULL, txt_nazov TEXT(100), "
    "txt_umiestnenie TEXT(50), mem_std_text MEMO, bol_header BIT DEFAULT False, bol_dekurz BIT, "
    "bol_Z_header BIT, bol_Z_dekurz BIT, bol_recept BIT, bol_vykon BIT, bol_obj BIT, bol_vp BIT, "
    "bol_pn BIT, bol_lab BIT, bol_ak BIT, CONSTRAINT PrimaryKey PRIMARY KEY (id_std_text))",
    "CREATE TABLE upg_tbl_StandartneTexty (id_std_text LONG NOT NULL, txt_nazov TEXT(100), "
    "txt_umiestnenie TEXT(50), mem_std_text MEMO, bol_header BIT, bol_dekurz BIT, bol_Z_header BIT, "
    "bol_Z_dekurz BIT, bol_recept BIT, bol_vykon BIT, bol_obj BIT, bol_vp BIT, bol_pn BIT, bol_lab BIT, "
    "bol_ak BIT)",
    "CREATE TABLE tbl_Poistovne (txt_kod_poistovne TEXT(2) NOT NULL, txt_nazov TEXT(60), "
    "txt_skratka TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_poistovne))",
    "CREATE TABLE tbl_Pacienti (id_pacient COUNTER, txt_kod_poistovne TEXT(2), txt_priezvisko TEXT(40) "
    "NOT NULL, txt_meno TEXT(30), dat_narodenia DATETIME, cur_doplatok CURRENCY DEFAULT 0, "
    "mem_poznamka MEMO, CONSTRAINT PrimaryKey PRIMARY KEY (id_pacient), CONSTRAINT rel_poistovna "
    "FOREIGN KEY (txt_kod_poistovne) REFERENCES tbl_Poistovne (txt_kod_poistovne))",
    "CREATE INDEX ix_priezvisko ON tbl_Pacienti (txt_priezvisko, txt_meno)",
    "CREATE TABLE tbl_Uzivatelia (id_uzivatel LONG NOT NULL, txt_login TEXT(20) NOT NULL, "
    "txt_meno TEXT(60), txt_funkcia TEXT(30), bol_admin BIT DEFAULT False, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (id_uzivatel))",
    "CREATE UNIQUE INDEX ix_login ON tbl_Uzivatelia (txt_login)",
    "CREATE TABLE tbl_Upgrade (txt_verzia TEXT(20) NOT NULL, dat_vydania DATETIME, txt_popis TEXT(255), "
    "CONSTRAINT PrimaryKey PRIMARY KEY (txt_verzia))",
    "CREATE TABLE tbl_Spravy (id_sprava COUNTER, dat_prijatia DATETIME, txt_odosielatel TEXT(100), "
    "txt_predmet TEXT(200), mem_text MEMO, bol_precitana BIT DEFAULT False)",
};

// The table that the criteria of FindFirst are tried on.
constexpr const char* kCriteriaSource = "SELECT * FROM \"main\".\"tbl_StandartneTexty\"";

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "jet_sql: %s\n", what);
    std::abort();
  }
}

// The engine's own work, which any input may make fail, only with the engine's error.
template <typename Action>
bool Try(Action action) {
  try {
    action();
    return true;
  } catch (const halv::Error& e) {
    Require(!e.Description().empty(), "an error without a description");
    return false;
  }
}

// A database file with the schema, open on the engine's connection for the whole run.
struct Fixture {
  halv::testing::TempRoot root;
  std::shared_ptr<halv::dao::Connection> connection;

  Fixture() {
    const std::string path = "C:\\jet_sql.mdb";
    {
      halv::dao::DBEngine engine(root.Env());
      auto db = engine.CreateDatabase(path, halv::dao::dbLangCzech);
      for (const char* statement : kSchema)
        db->Execute(statement, halv::dao::dbFailOnError);
      db->Close();
    }
    connection = halv::dao::Connection::Open(root.Env(), path);
  }
};

halv::dao::Connection& Database() {
  static Fixture fixture;
  return *fixture.connection;
}

std::optional<std::vector<Token>> LexChecked(std::string_view sql, Dialect dialect) {
  std::vector<Token> tokens;
  try {
    tokens = halv::dao::Lex(sql, dialect);
  } catch (const halv::Error& e) {
    Require(e.Number() == halv::dao::kJetSyntax, "lexing failed with another error than a syntax error");
    return std::nullopt;
  }
  Require(!tokens.empty() && tokens.back().kind == Token::Kind::kEnd && tokens.back().offset == sql.size(),
          "the tokens do not end at the end of the text");
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    Require(tokens[i].kind != Token::Kind::kEnd, "an end token before the end");
    Require(tokens[i].offset < tokens[i + 1].offset, "token offsets do not grow");
  }
  return tokens;
}

std::string Doubled(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote)
      out += quote;
    out += c;
  }
  return out + quote;
}

// The tokens as text again, one blank between each two.
std::string WrittenBack(const std::vector<Token>& tokens, Dialect dialect) {
  std::string out;
  for (const Token& t : tokens) {
    std::string piece;
    switch (t.kind) {
      case Token::Kind::kEnd:
        return out;
      case Token::Kind::kName:
        if (dialect == Dialect::kSqlite)
          piece = halv::dao::QuoteName(t.text);
        else
          piece = t.text.find(']') == std::string::npos ? "[" + t.text + "]" : Doubled(t.text, '`');
        break;
      case Token::Kind::kString:
        piece = dialect == Dialect::kSqlite ? halv::dao::QuoteText(t.text) : Doubled(t.text, '"');
        break;
      case Token::Kind::kDate:
        piece = "#" + t.text + "#";
        break;
      default:
        piece = t.text;
    }
    out += (out.empty() ? "" : " ") + piece;
  }
  return out;
}

void CheckRoundTrip(const std::vector<Token>& tokens, Dialect dialect) {
  const auto again = LexChecked(WrittenBack(tokens, dialect), dialect);
  Require(again.has_value() && again->size() == tokens.size(), "written-back tokens lex otherwise");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Require((*again)[i].kind == tokens[i].kind && (*again)[i].text == tokens[i].text,
            "a written-back token lexes otherwise");
  }
}

// The "?" marks of SQL that the translation wrote; it holds no text literal.
std::size_t Marks(const std::string& sql) {
  const auto tokens = LexChecked(sql, Dialect::kSqlite);
  Require(tokens.has_value(), "translated SQL has an open quote");
  std::size_t marks = 0;
  for (const Token& t : *tokens) {
    Require(t.kind != Token::Kind::kString, "a text literal became SQL text");
    if (t.kind == Token::Kind::kParameter)
      ++marks;
  }
  return marks;
}

// Where SQLite prepares the SQL, it counts `marks` parameters, none named; a query only reads.
// Whether it prepared.
bool CheckPrepared(const std::string& sql, std::size_t marks, bool query) {
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v2(Database().Handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc == SQLITE_OK && stmt != nullptr) {
    Require(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)) == marks,
            "SQLite counts other parameters than the values bound");
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
      Require(sqlite3_bind_parameter_name(stmt, i) == nullptr, "translated SQL has a named parameter");
    if (query)
      Require(sqlite3_stmt_readonly(stmt) != 0, "a translated query writes");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK;
}

// Each bound text is one that the statement or its caller wrote.
void CheckBoundTexts(const TranslatedSql& t, const std::vector<std::string>& written) {
  for (const Value& v : t.parameters) {
    if (v.GetKind() == Value::Kind::kText) {
      Require(std::find(written.begin(), written.end(), v.AsText()) != written.end(),
              "a bound text that the statement did not write");
    }
  }
}

void CheckTranslated(const TranslatedSql& t, const std::vector<std::string>& written) {
  const std::size_t all = t.parameters.size();
  const std::size_t marks = Marks(t.sql);
  Require(marks == all, "the marks of the statement differ from the values bound");
  CheckBoundTexts(t, written);
  // The engine runs the parts of a statement only once the whole of it has run.
  if (!CheckPrepared(t.sql, marks, t.kind == TranslatedSql::Kind::kSelect))
    return;
  if (t.kind == TranslatedSql::Kind::kInsert) {
    Require(t.head_parameters <= all && Marks(t.insert_head) == t.head_parameters,
            "the marks of the INSERT head differ from its values");
    Require(Marks(t.insert_select) == all - t.head_parameters,
            "the marks of the INSERT's SELECT differ from its values");
    if (!t.insert_select.empty())
      CheckPrepared(t.insert_select, all - t.head_parameters, true);
  }
  if (t.kind == TranslatedSql::Kind::kUpdate || t.kind == TranslatedSql::Kind::kDelete) {
    Require(t.head_parameters <= all && Marks(t.rows_select) == all - t.head_parameters,
            "the marks of the rows' SELECT differ from its values");
    CheckPrepared(t.rows_select, all - t.head_parameters, true);
    Require(t.row_parameters <= all && Marks(t.row_change) == t.row_parameters + 1,
            "the marks of the change of one row differ from its values and the rowid");
    CheckPrepared(t.row_change, t.row_parameters + 1, false);
  }
}

std::string SchemaText() {
  sqlite3_stmt* stmt = nullptr;
  Require(sqlite3_prepare_v2(Database().Handle(), "SELECT type, name, tbl_name, sql FROM sqlite_schema", -1,
                             &stmt, nullptr) == SQLITE_OK,
          "the schema does not read");
  std::string out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < 4; ++i) {
      const auto* text = sqlite3_column_text(stmt, i);
      out += text != nullptr ? reinterpret_cast<const char*>(text) : "";
      out += '\x1f';
    }
    out += '\n';
  }
  sqlite3_finalize(stmt);
  return out;
}

void CheckDdl(const std::vector<Token>& tokens, std::string_view sql) {
  halv::dao::Connection& c = Database();
  const std::string before = SchemaText();
  // Whatever the statement does is undone, so that every input meets the same database.
  c.Exec("SAVEPOINT fuzz");
  if (Try([&] { halv::dao::ExecuteDdl(c, tokens, sql); })) {
    std::vector<halv::dao::TableInfo> tables;
    Require(Try([&] { tables = halv::dao::ListTables(c); }), "the catalogue does not read after DDL");
    for (const halv::dao::TableInfo& table : tables) {
      Require(Try([&] {
                halv::dao::ListColumns(c, table.name);
                halv::dao::ListIndexes(c, table.name);
                halv::dao::ListForeignKeys(c, table.name);
              }),
              "the catalogue does not read a table after DDL");
      sqlite3_stmt* stmt = nullptr;
      const std::string query = "SELECT * FROM " + halv::dao::QualifiedName(table.name, "main");
      Require(sqlite3_prepare_v2(c.Handle(), query.c_str(), -1, &stmt, nullptr) == SQLITE_OK,
              "a table that DDL made does not read");
      sqlite3_finalize(stmt);
    }
  } else {
    Require(SchemaText() == before, "a failed DDL statement changed the schema");
  }
  c.Exec("ROLLBACK TO fuzz");
  c.Exec("RELEASE fuzz");
}

void CheckDefault(std::string_view sql) {
  std::string literal;
  if (!Try([&] { literal = halv::dao::DefaultSql(sql); }))
    return;
  const auto tokens = halv::dao::Lex(sql, Dialect::kJet);
  const Token& value = tokens.front().kind == Token::Kind::kSymbol ? tokens[1] : tokens.front();
  const std::string query = "SELECT " + literal;
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v2(Database().Handle(), query.c_str(), static_cast<int>(query.size()), &stmt, nullptr);
  // A text with a NUL ends the SQL text early; a number is as the statement wrote it.
  if (value.kind == Token::Kind::kString && value.text.find('\0') == std::string::npos) {
    Require(rc == SQLITE_OK && sqlite3_column_count(stmt) == 1 && sqlite3_step(stmt) == SQLITE_ROW,
            "a text default is no SQLite value");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    Require(text != nullptr &&
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) == value.text,
            "a text default reads back otherwise");
  } else if (rc == SQLITE_OK) {
    Require(sqlite3_column_count(stmt) == 1, "a default is more than one value");
  }
  sqlite3_finalize(stmt);
}

// The caller's values for the "?" of a statement.
const std::vector<Value> kCallerValues = {Value("caller's 'text'"), Value(int32_t{7})};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  const auto sqlite_tokens = LexChecked(sql, Dialect::kSqlite);
  if (sqlite_tokens)
    CheckRoundTrip(*sqlite_tokens, Dialect::kSqlite);
  const auto tokens = LexChecked(sql, Dialect::kJet);
  if (!tokens)
    return 0;
  CheckRoundTrip(*tokens, Dialect::kJet);

  std::vector<std::string> written = {kCallerValues[0].AsText()};
  for (const Token& t : *tokens) {
    if (t.kind == Token::Kind::kString)
      written.push_back(t.text);
  }
  if (halv::dao::IsDdl(*tokens)) {
    CheckDdl(*tokens, sql);
  } else {
    halv::dao::LinkResolver tables(Database());
    for (const bool skip : {false, true}) {
      TranslatedSql t;
      if (Try([&] { t = halv::dao::TranslateStatement(*tokens, sql, kCallerValues, {&tables, skip}); }))
        CheckTranslated(t, written);
    }
  }
  TranslatedSql criteria;
  if (Try([&] { criteria = halv::dao::TranslateExpression(sql); })) {
    const std::size_t marks = Marks(criteria.sql);
    Require(marks == criteria.parameters.size(), "the marks of an expression differ from its values");
    CheckBoundTexts(criteria, written);
    CheckPrepared("SELECT (" + criteria.sql + ") FROM (" + kCriteriaSource + ")", marks, true);
  }
  CheckDefault(sql);
  return 0;
}
