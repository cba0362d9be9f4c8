#include "support/child_process.h"

#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace halv::testing {
namespace {

// Output lands in memory files rather than pipes: nothing can block on a full pipe, and a
// daemon that a child leaves behind (pg_ctl start) cannot hold a reader open.
struct MemoryFile {
  explicit MemoryFile(const char* name) : fd(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd < 0)
      throw std::runtime_error(std::string("memfd_create failed for ") + name);
  }
  ~MemoryFile() { ::close(fd); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const int fd;
};

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw std::runtime_error("cannot write a child's input");
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

Account ServerAccount() {
  Account account;
  if (::geteuid() != 0) {
    const passwd* self = ::getpwuid(::geteuid());
    account.uid = ::geteuid();
    account.gid = ::getegid();
    account.name = self != nullptr ? self->pw_name : "";
    return account;
  }
  const passwd* postgres = ::getpwnam("postgres");
  if (postgres == nullptr)
    throw std::runtime_error("PostgreSQL refuses to run as root and there is no account \"postgres\"");
  account.uid = postgres->pw_uid;
  account.gid = postgres->pw_gid;
  account.name = postgres->pw_name;
  account.change = true;
  return account;
}

bool EnterAccount(const Account& account) {
  if (!account.change)
    return true;
  // The group first: once the user is changed, the right to change groups is gone. The working
  // folder is left, as it may be one the new account cannot enter.
  return ::setgroups(1, &account.gid) == 0 && ::setgid(account.gid) == 0 && ::setuid(account.uid) == 0 &&
         ::chdir("/") == 0;
}

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const std::vector<std::string>& env, const Account* account) {
  std::vector<std::string> env_storage;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("PG", 0) != 0)
      env_storage.emplace_back(*e);
  }
  env_storage.insert(env_storage.end(), env.begin(), env.end());
  std::vector<char*> envp = CStrings(env_storage);
  std::vector<std::string> arg_storage = argv;
  std::vector<char*> args = CStrings(arg_storage);
  const std::string exec_failed = "cannot execute " + argv.at(0) + "\n";

  const MemoryFile in("child-in");
  const MemoryFile out("child-out");
  const MemoryFile err("child-err");
  WriteAll(in.fd, input);
  ::lseek(in.fd, 0, SEEK_SET);

  // fork rather than posix_spawn: the child may have to change its account before exec. Between
  // the two it calls only async-signal-safe functions, as a multithreaded parent requires.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::dup2(in.fd, 0) < 0 || ::dup2(out.fd, 1) < 0 || ::dup2(err.fd, 2) < 0)
      ::_exit(127);
    ::close_range(3, ~0U, 0);
    if (account != nullptr && !EnterAccount(*account))
      ::_exit(127);
    // A child outlives a binary that dies while waiting for it (initdb went on filling the folder
    // that the cluster's guard was deleting). Set after the account change, which clears it; the
    // check catches a parent that died before it was set.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
      ::_exit(127);
    ::execve(args[0], args.data(), envp.data());
    (void)!::write(2, exec_failed.data(), exec_failed.size());
    ::_exit(127);
  }
  if (pid < 0)
    throw std::runtime_error("cannot fork to run " + argv[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAll(out.fd);
  result.err = ReadAll(err.fd);
  return result;
}

}  // namespace halv::testing
