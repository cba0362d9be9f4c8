/*
 * Checks a live PostgreSQL server from two sides, with scripts sent through psql and statements
 * sent through unixODBC, so that one side can confirm what the other wrote. The tests share one
 * server and one database for the whole binary, so a table made here stays and needs a name of its
 * own. The test that stops the server also starts it again, because later tests use the same one.
 * An Odbc object must connect before it can run a statement, and it reports failure through its
 * return values.
 */
#include "support/pg_cluster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace halv::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// One connection through unixODBC, spoken to in UTF-16 as the Unicode driver expects.
class Odbc {
 public:
  Odbc() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The version must be set before the next call: the driver manager refuses to allocate a
    // connection from an environment without one.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
  }
  ~Odbc() {
    // A handle that is still connected cannot be freed, and disconnecting one that never connected
    // is an error, hence the flag.
    if (connected_)
      SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Odbc(const Odbc&) = delete;
  Odbc& operator=(const Odbc&) = delete;

  // "" once connected, otherwise the driver's message.
  std::string Connect(const std::string& text) {
    std::vector<SQLCHAR> in(text.begin(), text.end());
    // The length is passed because the vector has no terminating zero. SQL_DRIVER_NOPROMPT makes
    // an incomplete text fail instead of opening a dialog.
    const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, in.data(), static_cast<SQLSMALLINT>(in.size()),
                                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    connected_ = SQL_SUCCEEDED(rc);
    return connected_ ? "" : Message(SQL_HANDLE_DBC, dbc_);
  }

  // The first field of the first row of `sql` ("" when it gives no row), or nullopt when it fails.
  std::optional<std::u16string> Run(const std::u16string& sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt)))
      return std::nullopt;
    std::vector<SQLWCHAR> text(sql.begin(), sql.end());
    std::optional<std::u16string> field;
    SQLSMALLINT columns = 0;
    if (SQL_SUCCEEDED(SQLExecDirectW(stmt, text.data(), static_cast<SQLINTEGER>(text.size()))) &&
        SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns))) {
      // From here on the statement counts as successful: an INSERT has no columns and gives "",
      // which callers can tell from the nullopt of a failure.
      field.emplace();
      if (columns > 0 && SQLFetch(stmt) == SQL_SUCCESS) {
        SQLWCHAR value[256] = {};
        SQLLEN length = 0;
        SQLGetData(stmt, 1, SQL_C_WCHAR, value, sizeof value, &length);
        // The length is in bytes: "čšž" reports 6, which makes three UTF-16 units. A NULL reports
        // -1, which divides to 0 and leaves the field empty.
        for (SQLLEN i = 0; i < length / static_cast<SQLLEN>(sizeof(SQLWCHAR)); ++i)
          field->push_back(static_cast<char16_t>(value[i]));
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return field;
  }

 private:
  static std::string Message(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
  }

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

TEST(PgCluster, PsqlRunsAScriptAndReportsItsFailure) {
  const PgCluster& cluster = SharedPgCluster();
  EXPECT_EQ(cluster.Psql("CREATE TABLE psql_rows (id integer, name text);\n"
                         "INSERT INTO psql_rows VALUES (2, 'b'), (1, 'a');\n"
                         "SELECT * FROM psql_rows ORDER BY id;\n"),
            "1|a\n2|b\n");
  EXPECT_THAT([&] { cluster.Psql("SELECT 1;\nSELECT * FROM no_such_table;\n"); },
              ThrowsMessage<std::runtime_error>(HasSubstr("no_such_table")));
}

TEST(PgCluster, OdbcCarriesTextBothWays) {
  const PgCluster& cluster = SharedPgCluster();
  Odbc odbc;
  ASSERT_EQ(odbc.Connect(cluster.ConnectText()), "");
  EXPECT_EQ(odbc.Run(u"SELECT 1"), u"1");
  cluster.Psql("CREATE TABLE odbc_text (t text);\n");
  EXPECT_EQ(odbc.Run(u"INSERT INTO odbc_text VALUES ('čšž')"), u"");
  // A length of 3 shows that the server holds three characters and not the six UTF-8 bytes taken
  // one by one.
  EXPECT_EQ(cluster.Psql("SELECT t, length(t) FROM odbc_text;\n"), "čšž|3\n");
  EXPECT_EQ(odbc.Run(u"SELECT t FROM odbc_text"), u"čšž");
}

TEST(PgCluster, AWrongPasswordIsRefused) {
  const PgCluster& cluster = SharedPgCluster();
  std::string text = cluster.ConnectText();
  text.replace(text.find(cluster.Password()), cluster.Password().size(), "wrong");
  Odbc odbc;
  EXPECT_THAT(odbc.Connect(text), HasSubstr("password authentication failed"));
}

TEST(PgCluster, StopTakesTheServerDownAndStartBringsItBack) {
  PgCluster& cluster = SharedPgCluster();
  cluster.Stop();
  Odbc down;
  // EXPECT carries on after a failure, so Start below is still reached and the shared server comes
  // back.
  EXPECT_NE(down.Connect(cluster.ConnectText()), "");
  EXPECT_THROW(cluster.Psql("SELECT 1;\n"), std::runtime_error);
  cluster.Start();
  Odbc up;
  ASSERT_EQ(up.Connect(cluster.ConnectText()), "");
  EXPECT_EQ(up.Run(u"SELECT 1"), u"1");
}

TEST(PgCluster, TerminateSessionsEndsAnOpenSession) {
  const PgCluster& cluster = SharedPgCluster();
  Odbc session;
  ASSERT_EQ(session.Connect(cluster.ConnectText()), "");
  // Proves that the session worked, so the nullopt below comes from its termination.
  ASSERT_EQ(session.Run(u"SELECT 1"), u"1");
  cluster.TerminateSessions();
  EXPECT_EQ(session.Run(u"SELECT 1"), std::nullopt);
  Odbc next;
  ASSERT_EQ(next.Connect(cluster.ConnectText()), "");
  EXPECT_EQ(next.Run(u"SELECT 1"), u"1");
}

}  // namespace
}  // namespace halv::testing
