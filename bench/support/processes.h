#pragma once

// Running the programs a benchmark measures: wall time and peak memory of each run.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/measure.h"

extern char** environ;

namespace halv::bench {

struct Run {
  double seconds = 0;
  long peak_kb = 0;
};

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs a program (found on PATH) to its end, with `env` in front of this process's environment,
// and measures it; exits the benchmark when it fails.
inline Run Spawn(std::vector<std::string> argv, std::vector<std::string> env = {}) {
  for (char** e = environ; *e != nullptr; ++e)
    env.emplace_back(*e);
  const std::vector<char*> args = Pointers(argv);
  const std::vector<char*> envp = Pointers(env);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(2);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const double seconds = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
    std::exit(2);
  }
  return {seconds, usage.ru_maxrss};
}

// A child's ru_maxrss counts the memory of the process that started it (Linux keeps the old
// address space's high-water mark across exec), so the measured programs are started by a
// fresh, small copy of the benchmark (`self --measure PROG ARGS...`, answered by MeasureMain),
// which reports on its stdout through `report`.
inline Run Measure(const std::filesystem::path& self, const std::vector<std::string>& argv,
                   const std::filesystem::path& report, const std::vector<std::string>& env = {}) {
  std::vector<std::string> launcher{
      "/bin/sh", "-c", "exec \"$0\" --measure \"$@\" > \"" + report.string() + "\"", self.string()};
  launcher.insert(launcher.end(), argv.begin(), argv.end());
  Spawn(launcher, env);
  Run run;
  std::ifstream(report) >> run.seconds >> run.peak_kb;
  return run;
}

// The `--measure PROG ARGS...` side of Measure: true when this run was one and has reported.
inline bool MeasureMain(int argc, char** argv) {
  if (argc <= 2 || std::string(argv[1]) != "--measure")
    return false;
  const Run run = Spawn(std::vector<std::string>(argv + 2, argv + argc));
  std::printf("%.6f %ld\n", run.seconds, run.peak_kb);
  return true;
}

}  // namespace halv::bench
