#pragma once

// Programs run by test support code: an argument vector, no shell, output captured, optionally
// under another account (PostgreSQL's server programs refuse to run as root).

#include <sys/types.h>

#include <string>
#include <vector>

namespace halv::testing {

struct Account {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;
  bool change = false;  // whether a child changes to this account before it starts the program
};

// The account PostgreSQL's server programs run under: "postgres" when this process is root,
// otherwise this process's own. Throws std::runtime_error when root has no "postgres" account.
Account ServerAccount();

// Switches a fresh child (after fork, before exec) to `account` and, when that is a change, to the
// folder "/"; only async-signal-safe calls. Returns false when the switch failed.
bool EnterAccount(const Account& account);

// `strings` as the null-ended array execve takes; valid while `strings` lives unchanged.
std::vector<char*> CStrings(std::vector<std::string>& strings);

struct ChildResult {
  int exit_code = -1;  // 128 + the signal when a signal ended it, 127 when it could not be executed
  std::string out;
  std::string err;
};

// Runs argv[0] (an absolute path) with `argv`, `input` as its standard input, and waits for it.
// The child sees this process's environment without its PG* variables (so nothing but `env`,
// "NAME=value" entries, steers libpq), no other descriptor of this process, and runs under
// `account` when one is given; it is killed when this process dies first (what it starts in its
// turn, such as the server pg_ctl starts, is not). Throws std::runtime_error only when no child
// can be made.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input = "",
                     const std::vector<std::string>& env = {}, const Account* account = nullptr);

}  // namespace halv::testing
