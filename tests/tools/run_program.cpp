/*
 * Starts a program with posix_spawn, waits for its end and collects its exit code and both
 * outputs. Files, unlike pipes, take long output without a reader, so reading can wait until the
 * program is done. Their names are fixed, so a prefix serves one run at a time.
 */
#include "tools/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

#include "support/slurp.h"

extern char** environ;

namespace halv::testing {
namespace {}  // namespace

Outcome RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& prefix,
                   const std::string& input) {
  const std::filesystem::path in = prefix / "run.in";
  const std::filesystem::path out = prefix / "run.out";
  const std::filesystem::path err = prefix / "run.err";
  std::ofstream(in, std::ios::binary) << input;
  std::vector<std::string> env_storage;
  for (char** e = environ; *e != nullptr; ++e) {
    // Dropping the inherited entry leaves the one added below as the only WINEPREFIX.
    if (std::string(*e).rfind("WINEPREFIX=", 0) != 0)
      env_storage.emplace_back(*e);
  }
  env_storage.push_back("WINEPREFIX=" + prefix.string());
  std::vector<char*> envp;
  // Pointers are taken only now, as a further push_back could move the strings.
  for (std::string& e : env_storage)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_storage = argv;
  std::vector<char*> args;
  for (std::string& a : arg_storage)
    args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // The program is not searched for in PATH, and an error comes back as the result, not in errno.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    throw std::runtime_error("cannot wait for " + argv[0]);
  Outcome outcome;
  // A program ended by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = Slurp(out);
  outcome.err = Slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::filesystem::remove(in);
  return outcome;
}

}  // namespace halv::testing
