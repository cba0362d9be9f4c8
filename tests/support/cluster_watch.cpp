#include "support/cluster_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace halv::testing {
namespace {

// Runs `argv` in a child, under `account` when given, and waits for it.
void RunAndWait(char** argv, const Account* account) {
  char* no_env[] = {nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    if (account == nullptr || EnterAccount(*account))
      ::execve(argv[0], argv, no_env);
    ::_exit(127);
  }
  if (child > 0) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

// The guard's life; only async-signal-safe calls, for it is a fork of a possibly multithreaded
// process.
[[noreturn]] void Guard(int reader, const Account& server, char** stop, char** remove, const char* folder) {
  const int null = ::open("/dev/null", O_RDWR);
  const int kept = ::fcntl(reader, F_DUPFD_CLOEXEC, 3);
  if (null < 0 || kept < 0)
    ::_exit(1);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  // Whatever else the binary had open (ctest's output pipes among them) would keep ctest waiting.
  ::close_range(3, static_cast<unsigned>(kept) - 1, 0);
  ::close_range(static_cast<unsigned>(kept) + 1, ~0U, 0);
  char word = 0;
  ssize_t n = 0;
  do {
    n = ::read(kept, &word, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1)
    ::_exit(0);
  RunAndWait(stop, &server);
  // The folder may still be written for a moment: a binary killed during initdb leaves initdb's
  // bootstrap backend running until it sees the end of its input. Nothing makes the folder anew
  // once it is gone. A server that came up after the stop finds its lock file gone and shuts
  // itself down within a minute.
  const timespec pause = {0, 200'000'000};
  for (int attempt = 0; attempt < 50 && ::access(folder, F_OK) == 0; ++attempt) {
    if (attempt > 0)
      ::nanosleep(&pause, nullptr);
    RunAndWait(remove, nullptr);
  }
  ::_exit(0);
}

}  // namespace

ClusterWatch::ClusterWatch(const Account& server, const std::filesystem::path& pg_ctl,
                           const std::filesystem::path& data, const std::filesystem::path& folder) {
  std::vector<std::string> stop_storage = {pg_ctl.string(), "stop", "-D", data.string(), "-m", "immediate"};
  std::vector<std::string> remove_storage = {"/bin/rm", "-rf", "--", folder.string()};
  std::vector<char*> stop = CStrings(stop_storage);
  std::vector<char*> remove = CStrings(remove_storage);
  // A socket pair rather than a pipe: the last word can be sent without SIGPIPE to a guard that died.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("cannot make the socket pair of the cluster's guard");
  // Two forks: the middle process leaves a new session behind it and ends at once, so the guard
  // belongs to neither the binary's process tree nor its terminal.
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::close(ends[1]);
    ::setsid();
    const pid_t guard = ::fork();
    if (guard == 0)
      Guard(ends[0], server, stop.data(), remove.data(), remove_storage.back().c_str());
    ::_exit(guard > 0 ? 0 : 1);
  }
  ::close(ends[0]);
  if (middle < 0) {
    ::close(ends[1]);
    throw std::runtime_error("cannot fork the cluster's guard");
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ::close(ends[1]);
    throw std::runtime_error("cannot fork the cluster's guard");
  }
  writer_ = ends[1];
}

ClusterWatch::~ClusterWatch() {
  const char word = 1;
  // A guard that is gone already leaves nothing to tell.
  (void)!::send(writer_, &word, 1, MSG_NOSIGNAL);
  ::close(writer_);
}

}  // namespace halv::testing
