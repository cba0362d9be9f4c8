// The manifest pass over a payload of 2,000 files of about 100 MB in all (Usage:
// bench_manifest_copy [rounds] [files] [MB]): CopyUpgradeFiles against `cp` copying the same
// files into the same empty folders, each side at least 5 times, alternating who goes first, on
// the same disk. Prints each side's median, fastest and slowest run and spread, the ratio of the
// medians with its goal (at most 1.2) and the range of the ratios of the single rounds, PASS or
// FAIL, and each one's peak memory (ru_maxrss of the child). Exits 1 when the goal is missed or
// the two copies differ.

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "deploy/manifest_copy.h"
#include "platform/env.h"
#include "platform/text.h"
#include "support/bench_shell.h"
#include "support/processes.h"
#include "support/sides.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

extern char** environ;

namespace {

using namespace halv::bench;
namespace fs = std::filesystem;

constexpr double kMaxRatio = 1.2;
constexpr int kMinRounds = 5;
constexpr const char* kTarget = "C:\\Halvora\\";
constexpr const char* kSource = "C:\\Halvora\\Temp\\Upg\\";
// The payload's folders, as an upgrade's manifest spreads its files.
const char* const kFolders[] = {
    "",       "Lib\\",          "LibNet\\", "Reports\\Template\\", "Šablóny\\Faktúry\\", "Data\\Číselníky\\",
    "Help\\", "Help\\Obrázky\\"};

std::string HostFolder(const std::string& windows_folder) {
  std::string host = windows_folder;
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

// The payload: `files` files of `total` bytes in all, most of them small, a few large, spread
// over the folders; and the manifest that lists each of them for the installation folder.
void WritePayload(const fs::path& payload, int files, uint64_t total) {
  std::mt19937 random(2024);
  std::vector<double> weights;
  for (int i = 0; i < files; ++i)
    weights.push_back(i % 400 == 0  ? 300.0
                      : i % 20 == 0 ? 20.0
                                    : 1.0 + static_cast<double>(random() % 100) / 50);
  double sum = 0;
  for (double w : weights)
    sum += w;
  std::string sources, targets;
  std::string bytes;
  for (int i = 0; i < files; ++i) {
    const std::string folder = kFolders[static_cast<std::size_t>(i) % std::size(kFolders)];
    char name[32];
    std::snprintf(name, sizeof name, "Súbor_%04d.dat", i + 1);
    const std::string source = folder + name;
    fs::create_directories(payload / HostFolder(folder));
    bytes.resize(
        static_cast<std::size_t>(weights[static_cast<std::size_t>(i)] / sum * static_cast<double>(total)));
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      const uint32_t v = random();
      bytes.replace(at, 4, reinterpret_cast<const char*>(&v), 4);
    }
    std::ofstream(payload / HostFolder(source), std::ios::binary) << bytes;
    const std::string key = std::to_string(i + 1);
    sources += key + "=" + source + "\r\n";
    targets += key + "=%HalvFolder%\r\n";
  }
  const std::string manifest = "[UpgGlobal]\r\nFileCount=" + std::to_string(files) + "\r\n[SourceFile]\r\n" +
                               sources + "[TargetDir]\r\n" + targets;
  std::ofstream(payload / "Upg.ini", std::ios::binary) << halv::text::EncodeCp1250(manifest);
}

// A target emptied of everything but the payload folder, with the payload's folders made, as
// the manifest pass expects them.
void ResetTarget(const fs::path& target) {
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(target)) {
    if (entry.path().filename() != "Temp")
      fs::remove_all(entry.path());
  }
  for (const char* folder : kFolders)
    fs::create_directories(target / HostFolder(folder));
  ::sync();
}

// The manifest pass as the upgrade runs it, in a namespace rooted at `prefix`.
int CopyThroughManifest(const fs::path& prefix) {
  const std::unique_ptr<halv::platform::Env> env = halv::platform::NewHostEnv(prefix);
  BenchShell shell;
  halv::ui::BackgroundWindow window;
  halv::UpgradeState state;
  state.gsTargetDir = kTarget;
  state.gsSourceDir = kSource;
  const bool done = halv::deploy::CopyUpgradeFiles("", "", "", false, state, *env, shell, window);
  return done && shell.boxes == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (MeasureMain(argc, argv))
    return 0;
  if (argc == 3 && std::string(argv[1]) == "--copy")
    return CopyThroughManifest(argv[2]);

  const fs::path self = fs::read_symlink("/proc/self/exe");
  const int rounds = std::max(kMinRounds, argc > 1 ? std::atoi(argv[1]) : 7);
  const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  const uint64_t megabytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100;

  std::string templ = (fs::temp_directory_path() / "bench-manifest-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    return 2;
  const fs::path work = templ;
  const fs::path prefix = work / "prefix";
  const fs::path drive_c = prefix / "drive_c";
  const fs::path payload = drive_c / "Halvora/Temp/Upg";
  WritePayload(payload, files, megabytes << 20);
  const fs::path ours_dir = drive_c / "Halvora";
  const fs::path cp_dir = work / "cp";

  // cp takes the payload's top-level files and folders, as the manifest lists them.
  std::vector<std::string> cp_argv{"cp", "-R", "--preserve=mode,timestamps"};
  for (const auto& entry : fs::directory_iterator(payload)) {
    if (entry.path().filename() != "Upg.ini")
      cp_argv.push_back(entry.path().string());
  }
  std::sort(cp_argv.begin() + 3, cp_argv.end());
  cp_argv.push_back(cp_dir.string() + "/");

  const fs::path report = work / "measure.txt";
  Side ours{"CopyUpgradeFiles", {}};
  Side cp{"cp", {}};
  long ours_peak = 0, cp_peak = 0;
  for (int round = 0; round < rounds; ++round) {
    // Alternate who goes first, so neither always meets the disk the other left busy.
    for (int turn = 0; turn < 2; ++turn) {
      const bool our_turn = (round + turn) % 2 == 0;
      ResetTarget(our_turn ? ours_dir : cp_dir);
      if (our_turn) {
        const Run r = Measure(self, {self.string(), "--copy", prefix.string()}, report);
        ours.seconds.push_back(r.seconds);
        ours_peak = std::max(ours_peak, r.peak_kb);
      } else {
        const Run r = Measure(self, cp_argv, report);
        cp.seconds.push_back(r.seconds);
        cp_peak = std::max(cp_peak, r.peak_kb);
      }
    }
  }
  std::vector<std::pair<std::string, uintmax_t>> ours_files = Listing(ours_dir);
  std::erase_if(ours_files, [](const auto& f) { return f.first.rfind("Temp/", 0) == 0; });
  const bool same = ours_files == Listing(cp_dir);
  const std::size_t copied = ours_files.size();
  fs::remove_all(work);

  std::vector<double> round_ratios;
  for (std::size_t i = 0; i < ours.seconds.size(); ++i)
    round_ratios.push_back(ours.seconds[i] / cp.seconds[i]);
  const double ratio = ours.Median() / cp.Median();
  const bool met = ratio <= kMaxRatio;
  std::printf("manifest: %d entries, %.1f MB; %zu files copied; %d rounds\n", files,
              static_cast<double>(megabytes), copied, rounds);
  PrintSides({&ours, &cp});
  std::printf("peak memory: CopyUpgradeFiles %.1f MB, cp %.1f MB\n", ours_peak / 1024.0, cp_peak / 1024.0);
  std::printf("ratio: %.2f (goal <= %.1f; single rounds %.2f-%.2f): %s\n", ratio, kMaxRatio,
              *std::min_element(round_ratios.begin(), round_ratios.end()),
              *std::max_element(round_ratios.begin(), round_ratios.end()), met ? "PASS" : "FAIL");
  if (!same)
    std::printf("the two copies differ\n");
  return met && same ? 0 : 1;
}
