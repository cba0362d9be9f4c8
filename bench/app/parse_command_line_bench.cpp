// The command line parser over N, 2N, 4N and 8N switches "/X" (and as many "/silent"), through
// the real Env on an empty namespace. Prints the time of each length and the time per switch;
// a parser that is linear keeps the time per switch flat. Exits 1 when the longest command line
// costs more than three times as much per switch as the shortest, or the result is wrong.
// Usage: app_parse_command_line_bench [switches]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/parse_command_line.h"
#include "platform/env.h"
#include "support/bench_shell.h"
#include "support/measure.h"
#include "util/upgrade_state.h"

namespace {

namespace bench = halv::bench;

// A parser quadratic in the length costs eight times as much per switch at eight times the length.
constexpr double kMaxGrowth = 3.0;
constexpr int kRounds = 5;

std::string Repeated(const std::string& s, long times) {
  std::string out;
  for (long i = 0; i < times; ++i)
    out += s;
  return out;
}

// The best of a few rounds, in seconds per switch; false when a round parsed wrongly.
bool TimePerSwitch(const std::string& arguments, const std::string& mode, long switches,
                   halv::platform::Env& env, double& seconds) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    halv::UpgradeState state;
    bench::BenchShell shell;
    const bench::Clock::time_point start = bench::Clock::now();
    halv::app::ParseCommandLine(arguments, state, env, shell);
    times.push_back(bench::Seconds(start));
    if (state.gsRunMode != mode || shell.boxes != 0)
      return false;
  }
  seconds = *std::min_element(times.begin(), times.end()) / static_cast<double>(switches);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const long base = argc > 1 ? std::atol(argv[1]) : 16000;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("halv_parse_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "drive_c");
  const std::unique_ptr<halv::platform::Env> env = halv::platform::NewHostEnv(root);
  int status = 0;
  for (const auto& [name, spelled, letters] :
       {std::tuple<const char*, std::string, std::string>{"/X", "/X", "X"}, {"/silent", "/silent ", "DF"}}) {
    double first = 0;
    double last = 0;
    for (long n = base; n <= 8 * base; n *= 2) {
      double per_switch = 0;
      if (!TimePerSwitch(Repeated(spelled, n), Repeated(letters, n), n, *env, per_switch)) {
        std::printf("%s x %ld: parsed wrongly\n", name, n);
        return 1;
      }
      std::printf("%-8s x %7ld: %8.3f ms, %6.1f ns per switch\n", name, n,
                  per_switch * static_cast<double>(n) * 1e3, per_switch * 1e9);
      if (n == base)
        first = per_switch;
      last = per_switch;
    }
    const double growth = last / first;
    std::printf("%-8s growth per switch from %ld to %ld switches: %.2f (goal: at most %.1f)\n", name, base,
                8 * base, growth, kMaxGrowth);
    if (growth > kMaxGrowth)
      status = 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
