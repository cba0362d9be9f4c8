/*
 * Wraps ODBC connections and prepared statements, turning failed calls into engine errors that
 * carry the driver's diagnostics with the password masked. Text crosses to the driver as UTF-16
 * and comes back as UTF-8. A statement's run first sends whatever writes the connection holds
 * back, then binds its parameters and executes, so the server sees the writes in order. Commit
 * sends held writes too and turns into a rollback when any were lost. Statement handles have to be
 * freed before their connection is disconnected, which is why the kept statements are cleared
 * ahead of each such step.
 */
#include "dao/odbc/odbc_handles.h"

#include "dao/errors.h"
#include "dao/links.h"
#include "platform/text.h"

namespace halv::dao::odbc {
namespace {

bool Succeeded(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// `text` with each run of line breaks, tabs and spaces as one space: a driver breaks its messages
// into lines, and an error text is one entry of a log whose entries end at a line break.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // The cast keeps the bytes of UTF-8 letters, negative where char is signed, from counting as
    // below 0x20. "a\r\n b" becomes "a b"; leading blanks are never added, and a trailing one is
    // removed after the loop.
    const bool blank = static_cast<unsigned char>(c) < 0x20 || c == ' ';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  if (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// Every diagnostic record of `handle`: "[SQLSTATE] message", one after another, on one line.
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  // Records count from 1, and the first call that yields none ends the loop, so a handle without
  // diagnostics gives "".
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!Succeeded(rc))
      break;
    if (!out.empty())
      out += ' ';
    const auto* s = reinterpret_cast<const char16_t*>(state);
    const auto* m = reinterpret_cast<const char16_t*>(message);
    // The driver reports the full length of the message even when it had to cut it, so the length
    // is capped at the 1023 characters that fit beside the closing zero.
    const auto shown = std::min<std::size_t>(static_cast<std::size_t>(length), std::size(message) - 1);
    out += "[" + FromWide(std::u16string_view(s, 5)) + "] " + FromWide(std::u16string_view(m, shown));
  }
  return OneLine(out);
}

std::string FirstState(SQLSMALLINT type, SQLHANDLE handle) {
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Only the state is wanted: with no message buffer the driver may answer SQL_SUCCESS_WITH_INFO,
  // which Succeeded accepts.
  if (!Succeeded(SQLGetDiagRecW(type, handle, 1, state, &native, nullptr, 0, &length)))
    return {};
  return FromWide(std::u16string_view(reinterpret_cast<const char16_t*>(state), 5));
}

std::string WithoutSecret(std::string text, const std::string& secret) {
  // An empty text is found at every position, so without this return the loop below would never
  // end.
  if (secret.empty())
    return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
    text.replace(at, secret.size(), "***");
  return text;
}

}  // namespace

std::u16string ToWide(std::string_view utf8) {
  std::u16string out;
  for (const char32_t c : text::ToUtf32(utf8)) {
    if (c >= 0x10000) {
      // Characters beyond 0xFFFF take two units. U+1F600 leaves 0xF600 after the subtraction: its
      // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string FromWide(std::u16string_view wide) {
  std::u32string chars;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    // Joins a high unit with the low unit right after it: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600. A unit without its partner goes through as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      chars += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
      ++i;
    } else {
      chars += static_cast<char32_t>(c);
    }
  }
  return text::ToUtf8(chars);
}

// Looks at the class alone: "23505" is a constraint's state, "40001" is not, and neither is the ""
// of a call without diagnostics.
bool IsConstraintState(std::string_view state) {
  return state.size() == 5 && state.substr(0, 2) == "23";
}

OdbcConnection::OdbcConnection(const std::string& connect)
    : source_("ODBC;" + SafeConnect(connect)), secret_(ConnectPassword(connect)) {
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
    throw Error(kJetOdbcConnect, "Pripojenie ODBC '" + source_ + "' zlyhalo: správca ovládačov ODBC chýba.");
  // ODBC wants the version declared before a connection handle is allocated from the environment.
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
    // The diagnostics live in the handle, so the error is built before the handle is freed. The
    // destructor does not run for a constructor that throws, hence the freeing by hand here and
    // below.
    const Error e = Failure(SQL_HANDLE_ENV, env_, "pripojenie");
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    throw e;
  }
  try {
    Open(connect);
    // psqlODBC wraps each statement in a savepoint of its own and releases it after: the
    // release would take every savepoint of ours set inside it along. Told to leave errors to
    // us, it keeps ours, and a refused row is undone by its own savepoint here. Its named
    // server-side plans outlive a rolled-back savepoint and then clash with the next ones, so
    // it does without.
    std::string driver = Info(SQL_DRIVER_NAME);
    for (char& ch : driver)
      ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (driver.find("psqlodbc") != std::string::npos) {
      SQLDisconnect(dbc_);
      connected_ = false;
      // Open stores the text with these options added, so a later Revive reconnects with them as
      // well.
      Open(connect + ";Protocol=7.4-0;UseServerSidePrepare=0");
    }
    postgresql_ = Info(SQL_DBMS_NAME) == "PostgreSQL";
  } catch (const Error&) {
    // An Error here comes from Open, which leaves the handle unconnected, so it can be freed
    // without disconnecting.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    throw;
  }
}

void OdbcConnection::Open(const std::string& connect) {
  std::u16string wide = ToWide(connect);
  const SQLRETURN rc =
      SQLDriverConnectW(dbc_, nullptr, reinterpret_cast<SQLWCHAR*>(wide.data()),
                        static_cast<SQLSMALLINT>(wide.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!Succeeded(rc))
    throw Error(kJetOdbcConnect, "Pripojenie ODBC '" + source_ + "' zlyhalo: " +
                                     WithoutSecret(DiagnosticText(SQL_HANDLE_DBC, dbc_), secret_));
  // Stored only after success: a failed attempt keeps the earlier text for the next one.
  connect_ = connect;
  connected_ = true;
}

void OdbcConnection::Revive() {
  if (in_transaction_)
    return;
  if (connected_) {
    if (!Dead())
      return;
    // It has to come before the disconnect, or the statements' destructors would free handles that
    // are already gone.
    prepared_.clear();  // disconnecting frees their handles
    SQLDisconnect(dbc_);
    connected_ = false;
  }
  // When this throws, connected_ is already false, so the next Revive skips the check for a lost
  // connection and tries to open again.
  Open(connect_);
}

std::string OdbcConnection::Info(SQLUSMALLINT type) const {
  char text[256] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetInfo(dbc_, type, text, sizeof text, &length)))
    return {};
  return text;
}

OdbcConnection::~OdbcConnection() {
  // ODBC refuses to disconnect while a transaction is open, so it is ended first. The kept
  // statements go next, as members would otherwise be destroyed only after the handles below are
  // freed.
  Rollback();
  prepared_.clear();
  if (connected_)
    SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

Error OdbcConnection::Failure(SQLSMALLINT type, SQLHANDLE handle, std::string_view what) const {
  return Error(kJetOdbcFailed, "Volanie ODBC zlyhalo (" + std::string(what) + ", '" + source_ +
                                   "'): " + WithoutSecret(DiagnosticText(type, handle), secret_));
}

// ODBC has no call to begin: with autocommit off, the next statement opens the transaction. A
// second Begin inside one does nothing.
void OdbcConnection::Begin() {
  if (in_transaction_)
    return;
  Revive();
  const SQLRETURN rc = SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
  if (!Succeeded(rc))
    throw Failure(SQL_HANDLE_DBC, dbc_, "začiatok transakcie");
  in_transaction_ = true;
}

bool OdbcConnection::Dead() const {
  SQLUINTEGER dead = SQL_CD_FALSE;
  // A driver that cannot answer counts as alive; the next statement then meets the failure itself.
  return Succeeded(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

void OdbcConnection::Commit() {
  if (!in_transaction_)
    return;
  try {
    // Held writes belong to this transaction, so they go out before it is decided. If they fail,
    // the rest is rolled back too.
    SendHeld();
  } catch (const Error&) {
    Rollback();
    throw;
  }
  // An earlier SendHeld may have failed during a statement that was reported as done. The error is
  // copied because Rollback clears lost_.
  if (lost_) {
    const Error e = *lost_;
    Rollback();
    throw e;
  }
  // A driver that has lost its connection may answer the commit with success: the server
  // has given up the transaction with the connection all the same.
  if (Dead()) {
    Rollback();
    throw Error(kJetOdbcFailed, "Volanie ODBC zlyhalo (potvrdenie transakcie, '" + source_ +
                                    "'): spojenie so serverom sa prerušilo a zmeny transakcie sa stratili.");
  }
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
  if (!Succeeded(rc)) {
    // Built before Rollback, whose calls on the same handle would replace the diagnostics.
    const Error e = Failure(SQL_HANDLE_DBC, dbc_, "potvrdenie transakcie");
    Rollback();
    throw e;
  }
  in_transaction_ = false;
  savepoints_.clear();
  SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                    SQL_IS_UINTEGER);
}

void OdbcConnection::Rollback() {
  // Held writes and the remembered failure go even when no transaction is open.
  DropHeld();
  lost_.reset();
  if (!in_transaction_)
    return;
  SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  in_transaction_ = false;
  savepoints_.clear();
  SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                    SQL_IS_UINTEGER);
}

OdbcStatement& OdbcConnection::Prepared(const std::string& sql, const std::string& shown) {
  // Texts that stop repeating (a link whose statements change) do not pile up.
  constexpr std::size_t kMostKept = 64;
  // The SQL alone is the key, so a kept statement goes on using the `shown` of the call that
  // prepared it. The reference holds until a new text finds 64 kept: that call destroys them all
  // and starts over, so take no earlier reference across it.
  auto kept = prepared_.find(sql);
  if (kept == prepared_.end()) {
    if (prepared_.size() >= kMostKept)
      prepared_.clear();
    kept = prepared_.emplace(sql, std::make_unique<OdbcStatement>(*this, sql, shown)).first;
  }
  kept->second->Close();  // what its last run left to read
  return *kept->second;
}

// Replaces what was held before without sending it; a caller with writes of another owner pending
// has to send those first.
void OdbcConnection::Hold(const void* owner, std::function<void(OdbcConnection&)> send) {
  held_by_ = owner;
  held_ = std::move(send);
}

void OdbcConnection::SendHeld() {
  if (!held_)
    return;
  // Taken first: sending runs a statement of its own, which sends what is held.
  const auto send = std::move(held_);
  // A moved-from function may still test as set, so it is cleared explicitly; otherwise Execute
  // inside `send` could come back here and send again.
  DropHeld();
  try {
    send(*this);
  } catch (const Error& e) {
    // Kept past the throw so that Commit refuses even if the caller swallows this error; only
    // Rollback clears it.
    lost_ = e;
    throw;
  }
}

void OdbcConnection::DropHeld() {
  held_ = nullptr;
  held_by_ = nullptr;
}

void OdbcConnection::Exec(const std::string& sql) {
  // Running through Execute sends held writes first, so a SAVEPOINT issued here lies after them
  // and rolling back to it leaves them in place.
  OdbcStatement s(*this, sql);
  s.Execute();
}

OdbcStatement::OdbcStatement(OdbcConnection& c, const std::string& sql, const std::string& shown)
    : c_(c), sql_(shown.empty() ? sql : shown) {
  // There is no statement handle to ask yet, so the connection's diagnostics are read.
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, c.Handle(), &stmt_)))
    throw c.Failure(SQL_HANDLE_DBC, c.Handle(), "príkaz");
  std::u16string wide = ToWide(sql);
  if (!Succeeded(SQLPrepareW(stmt_, reinterpret_cast<SQLWCHAR*>(wide.data()),
                             static_cast<SQLINTEGER>(wide.size())))) {
    const Error e = Failure("príprava príkazu");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    throw e;
  }
}

OdbcStatement::~OdbcStatement() {
  SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

Error OdbcStatement::Failure(std::string_view what) const {
  return c_.Failure(SQL_HANDLE_STMT, stmt_, std::string(what) + " " + sql_);
}

void OdbcStatement::Bind(int index, std::optional<std::string> utf8) {
  // Parameters skipped over start as Null: binding 3 first leaves 1 and 2 Null. Values stay for
  // later runs until bound again, since Close does not touch them.
  if (parameters_.size() < static_cast<std::size_t>(index))
    parameters_.resize(static_cast<std::size_t>(index));
  Parameter& p = parameters_[static_cast<std::size_t>(index - 1)];
  p.text = utf8 ? ToWide(*utf8) : std::u16string();
  // The length is in bytes, not characters: "ab" gives 4. Null is told apart from an empty text,
  // whose length is 0, by SQL_NULL_DATA.
  p.length = utf8 ? static_cast<SQLLEN>(p.text.size() * sizeof(char16_t)) : SQL_NULL_DATA;
}

void OdbcStatement::BindParameters() {
  // Only now, when the texts no longer move: the driver reads them from where they are.
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    Parameter& p = parameters_[i];
    // A column size of at least one character, also for an empty text or a Null.
    const auto size = static_cast<SQLULEN>(std::max<std::size_t>(p.text.size(), 1));
    const SQLRETURN rc = SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                          SQL_C_WCHAR, SQL_WVARCHAR, size, 0, p.text.data(),
                                          static_cast<SQLLEN>(p.text.size() * sizeof(char16_t)), &p.length);
    if (!Succeeded(rc))
      throw Failure("parameter");
  }
}

void OdbcStatement::Execute() {
  c_.SendHeld();
  BindParameters();
  const SQLRETURN rc = SQLExecute(stmt_);
  // SQL_NO_DATA is how ODBC 3 answers an update or delete that met no rows, which is no failure.
  if (!Succeeded(rc) && rc != SQL_NO_DATA)
    throw Failure("príkaz");
}

std::string OdbcStatement::ExecuteState() {
  c_.SendHeld();
  BindParameters();
  const SQLRETURN rc = SQLExecute(stmt_);
  if (Succeeded(rc) || rc == SQL_NO_DATA)
    return {};
  // Read before any other call on the statement, which would discard the diagnostics.
  const std::string state = FirstState(SQL_HANDLE_STMT, stmt_);
  if (!IsConstraintState(state))
    throw Failure("príkaz");
  return state;
}

long OdbcStatement::RowCount() {
  SQLLEN rows = 0;
  if (!Succeeded(SQLRowCount(stmt_, &rows)))
    throw Failure("počet riadkov");
  return static_cast<long>(rows);
}

bool OdbcStatement::Fetch() {
  const SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA)
    return false;
  if (!Succeeded(rc))
    throw Failure("čítanie");
  return true;
}

void OdbcStatement::Close() {
  // SQL_CLOSE keeps the prepared plan, and does no harm when no result is open, as for a statement
  // just prepared.
  SQLFreeStmt(stmt_, SQL_CLOSE);
}

std::optional<std::string> OdbcStatement::Text(int column) {
  std::u16string out;
  char16_t buffer[2048];
  for (;;) {
    SQLLEN length = 0;
    const SQLRETURN rc =
        SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, buffer, sizeof buffer, &length);
    if (rc == SQL_NO_DATA)
      break;
    if (!Succeeded(rc))
      throw Failure("čítanie textu");
    if (length == SQL_NULL_DATA)
      return std::nullopt;
    const std::size_t room = std::size(buffer) - 1;
    // `length` is what was left before this call, in bytes, or unknown; a piece brings at most
    // 2047 characters. A text of 5000 reports 10000, 5906 and 1812 bytes and arrives as 2047, 2047
    // and 906 characters, the last with SQL_SUCCESS.
    const std::size_t got = length == SQL_NO_TOTAL || static_cast<std::size_t>(length) / 2 > room
                                ? room
                                : static_cast<std::size_t>(length) / 2;
    out.append(buffer, got);
    if (rc == SQL_SUCCESS)
      break;
  }
  // Converted only when whole, as a surrogate pair may be split between two pieces.
  return FromWide(out);
}

std::optional<std::string> OdbcStatement::Chars(int column) {
  char buffer[128];
  SQLLEN length = 0;
  // One call, unlike Text: the buffer holds 127 characters and the closing zero.
  const SQLRETURN rc =
      SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, sizeof buffer, &length);
  if (!Succeeded(rc))
    throw Failure("čítanie čísla");
  if (length == SQL_NULL_DATA)
    return std::nullopt;
  return std::string(buffer);
}

std::optional<SQL_TIMESTAMP_STRUCT> OdbcStatement::Timestamp(int column) {
  SQL_TIMESTAMP_STRUCT ts{};
  SQLLEN length = 0;
  const SQLRETURN rc =
      SQLGetData(stmt_, static_cast<SQLUSMALLINT>(column), SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &length);
  if (!Succeeded(rc))
    throw Failure("čítanie dátumu");
  // For Null the driver leaves `ts` unfilled, so this check has to come before it is used.
  if (length == SQL_NULL_DATA)
    return std::nullopt;
  return ts;
}

}  // namespace halv::dao::odbc
