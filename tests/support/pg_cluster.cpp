#include "support/pg_cluster.h"

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

#include "support/cluster_watch.h"
#include "support/slurp.h"

namespace halv::testing {
namespace {

const std::filesystem::path kPostgresBin = "/usr/lib/postgresql/15/bin";

std::string Program(const char* name) {
  const std::filesystem::path path = kPostgresBin / name;
  if (!std::filesystem::exists(path))
    throw std::runtime_error(path.string() +
                             " is missing: install PostgreSQL 15 (Debian postgresql-15, scripts/setup.sh)");
  return path.string();
}

std::filesystem::path UnicodeDriver() {
  const char* const folders[] = {"/usr/lib/x86_64-linux-gnu/odbc",
                                 "/usr/lib/aarch64-linux-gnu/odbc",
                                 "/usr/lib64",
                                 "/usr/lib/odbc",
                                 "/usr/lib",
                                 "/usr/local/lib"};
  std::string searched;
  for (const char* folder : folders) {
    const std::filesystem::path driver = std::filesystem::path(folder) / "psqlodbcw.so";
    if (std::filesystem::exists(driver))
      return driver;
    searched += searched.empty() ? folder : std::string(", ") + folder;
  }
  throw std::runtime_error("the psqlODBC Unicode driver psqlodbcw.so is in none of " + searched +
                           ": install it (Debian odbc-postgresql, scripts/setup.sh)");
}

// A port free now; the server binds it a moment later, and no other process is expected to take
// it in between, as the kernel hands out ephemeral ports in a scattered order.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool found = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0)
    ::close(fd);
  if (!found)
    throw std::runtime_error("no free loopback port for the PostgreSQL server");
  return ntohs(address.sin_port);
}

std::string RandomPassword() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string password;
  for (int i = 0; i < 32; ++i)
    password += "0123456789abcdef"[digit(random)];
  return password;
}

// A string literal for SQL and for postgresql.conf, which both double the quote inside.
std::string Literal(const std::string& text) {
  std::string literal = "'";
  for (char c : text)
    literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

std::string Tail(const std::filesystem::path& log) {
  const std::string text = Slurp(log);
  const size_t limit = 4000;
  if (text.size() <= limit)
    return text;
  const size_t line = text.find('\n', text.size() - limit);
  return text.substr(line == std::string::npos ? text.size() - limit : line + 1);
}

void Write(const std::filesystem::path& path, const std::string& text, std::ios::openmode mode) {
  std::ofstream file(path, std::ios::binary | mode);
  file << text;
  if (!file.flush())
    throw std::runtime_error("cannot write " + path.string());
}

// The superuser comes in over the socket as the account the server runs under; everyone else, and
// "halv" always, with a password.
void Configure(const std::filesystem::path& data, const std::string& superuser, int port,
               const std::filesystem::path& socket_folder) {
  Write(data / "pg_hba.conf",
        "local all " + superuser +
            " peer\n"
            "local all all scram-sha-256\n"
            "host all all 127.0.0.1/32 scram-sha-256\n",
        std::ios::trunc);
  // Durability is worthless in a cluster that dies with its test; a small one starts faster.
  const std::string settings =
      "fsync = off\n"
      "synchronous_commit = off\n"
      "full_page_writes = off\n"
      "wal_level = minimal\n"
      "max_wal_senders = 0\n"
      "shared_buffers = 8MB\n"
      "max_connections = 30\n"
      "listen_addresses = '127.0.0.1'\n";
  Write(data / "postgresql.conf",
        settings + "port = " + std::to_string(port) +
            "\nunix_socket_directories = " + Literal(socket_folder.string()) + "\n",
        std::ios::app);
}

}  // namespace

PgCluster::PgCluster() : account_(ServerAccount()), password_(RandomPassword()) {
  const std::string initdb = Program("initdb");
  const std::string pg_ctl = Program("pg_ctl");
  Program("psql");
  const std::filesystem::path driver = UnicodeDriver();
  std::string folder = (std::filesystem::temp_directory_path() / "halv-pg-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed for the PostgreSQL cluster");
  folder_ = folder;
  data_ = folder_ / "data";
  try {
    if (account_.change && ::chown(folder_.c_str(), account_.uid, account_.gid) != 0)
      throw std::runtime_error("cannot hand " + folder_.string() + " to " + account_.name);
    watch_ = std::make_unique<ClusterWatch>(account_, pg_ctl, data_, folder_);
    // C.UTF-8 sorts by code point and still knows the case of every letter (lower('Č') is 'č').
    const ChildResult made = RunChild(
        {initdb, "-D", data_.string(), "-E", "UTF8", "--locale=C.UTF-8", "--no-sync", "--no-instructions"},
        "", {}, &account_);
    if (made.exit_code != 0)
      throw std::runtime_error("initdb failed: " + made.err);
    port_ = FreeLoopbackPort();
    Configure(data_, account_.name, port_, folder_);
    Write(folder_ / "odbcinst.ini", "[HalvPostgreSQL]\nDriver=" + driver.string() + "\n", std::ios::trunc);
    ::setenv("ODBCSYSINI", folder_.c_str(), 1);
    Start();
    Admin("CREATE ROLE halv LOGIN CREATEDB PASSWORD " + Literal(password_) +
          ";\n"
          "CREATE DATABASE halv OWNER halv ENCODING 'UTF8' TEMPLATE template0;\n");
  } catch (...) {
    Remove();
    throw;
  }
}

PgCluster::~PgCluster() {
  Remove();
}

void PgCluster::Remove() noexcept {
  try {
    // Fails harmlessly when no server runs (never started, or stopped by a test).
    RunChild({Program("pg_ctl"), "stop", "-D", data_.string(), "-m", "fast"}, "", {}, &account_);
  } catch (const std::exception&) {
    // The guard still stops the server when this process ends.
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  watch_.reset();
}

std::string PgCluster::ConnectText(const std::string& database) const {
  return "DRIVER={HalvPostgreSQL};SERVER=127.0.0.1;PORT=" + std::to_string(port_) + ";DATABASE=" + database +
         ";UID=halv;PWD=" + password_;
}

std::string PgCluster::Psql(const std::string& sql, const std::string& database) const {
  // The password travels in the environment of psql alone: a command line is public in /proc.
  const ChildResult run = RunChild({Program("psql"), "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h",
                                    "127.0.0.1", "-p", std::to_string(port_), "-U", "halv", "-d", database},
                                   sql, {"PGPASSWORD=" + password_});
  if (run.exit_code != 0)
    throw std::runtime_error("psql failed: " + run.err);
  return run.out;
}

std::string PgCluster::Admin(const std::string& sql) const {
  const ChildResult run =
      RunChild({Program("psql"), "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", folder_.string(), "-p",
                std::to_string(port_), "-U", account_.name, "-d", "postgres"},
               sql, {}, &account_);
  if (run.exit_code != 0)
    throw std::runtime_error("psql as " + account_.name + " failed: " + run.err);
  return run.out;
}

int PgCluster::Port() const {
  return port_;
}

const std::string& PgCluster::Password() const {
  return password_;
}

const std::filesystem::path& PgCluster::Folder() const {
  return folder_;
}

void PgCluster::TerminateSessions(const std::string& database) const {
  // With a timeout, pg_terminate_backend waits until the session has ended.
  Admin(
      "SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity WHERE backend_type = 'client "
      "backend' AND pid <> pg_backend_pid() AND datname = " +
      Literal(database) + ";\n");
}

void PgCluster::Stop() {
  const ChildResult run =
      RunChild({Program("pg_ctl"), "stop", "-w", "-D", data_.string(), "-m", "fast"}, "", {}, &account_);
  if (run.exit_code != 0)
    throw std::runtime_error("pg_ctl stop failed: " + run.err);
}

void PgCluster::Start() {
  const std::filesystem::path log = folder_ / "server.log";
  const ChildResult run = RunChild(
      {Program("pg_ctl"), "start", "-w", "-D", data_.string(), "-l", log.string()}, "", {}, &account_);
  if (run.exit_code != 0)
    throw std::runtime_error("the PostgreSQL server does not start: " + run.err + "its log ends:\n" +
                             Tail(log));
}

PgCluster& SharedPgCluster() {
  // A cluster that cannot start fails every later test at once instead of being tried again.
  static std::string failure;
  if (!failure.empty())
    throw std::runtime_error(failure);
  try {
    static PgCluster cluster;
    return cluster;
  } catch (const std::exception& e) {
    failure = e.what();
    throw;
  }
}

}  // namespace halv::testing
