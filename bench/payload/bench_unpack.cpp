// Unpacks one ~100 MB payload with our extractor (HalvXUpg.exe, built by halvpack) and with
// `unzip` from the same zip, alternating, into fresh folders on the same disk, and prints the
// median and best wall time of each, their ratio (goal: at most 1.5) and each one's peak memory
// (ru_maxrss of the child). Exits 1 when the goal is missed. Usage: bench_unpack [rounds] [MB].

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mixed_payload.h"
#include "support/processes.h"

extern char** environ;

namespace {

using namespace halv::bench;
namespace fs = std::filesystem;

constexpr double kMaxRatio = 1.5;

// The zip alone, as the trailer at the end of the payload places it.
void ExtractZip(const fs::path& exe, const fs::path& zip) {
  std::ifstream in(exe, std::ios::binary);
  in.seekg(-48, std::ios::end);
  unsigned char field[16];
  in.read(reinterpret_cast<char*>(field), sizeof field);
  auto number = [&](int at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
      v = (v << 8) | field[at + i];
    return v;
  };
  in.seekg(static_cast<std::streamoff>(number(0)));
  std::ofstream out(zip, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  for (uint64_t left = number(8); left > 0;) {
    const auto n = static_cast<std::streamsize>(std::min<uint64_t>(buffer.size(), left));
    in.read(buffer.data(), n);
    out.write(buffer.data(), n);
    left -= static_cast<uint64_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (MeasureMain(argc, argv))
    return 0;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100;

  std::string templ = (fs::temp_directory_path() / "bench-unpack-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr)
    return 2;
  const fs::path work = templ;
  const fs::path prefix = work / "prefix";
  fs::create_directories(prefix / "drive_c" / "Bench");
  const PayloadStats stats = WriteMixedPayload(work / "payload", megabytes << 20);
  const fs::path exe = work / "HalvXUpg.exe";
  const fs::path zip = work / "payload.zip";
  Spawn({HALV_HALVPACK, (work / "payload").string(), "-o", exe.string()});
  ExtractZip(exe, zip);
  const double zip_mb = static_cast<double>(fs::file_size(zip)) / 1048576.0;

  const fs::path ours_dir = prefix / "drive_c" / "Bench" / "Ours";
  const fs::path unzip_dir = prefix / "drive_c" / "Bench" / "Unzip";
  const fs::path report = work / "measure.txt";
  std::vector<double> ours, unzip;
  long ours_peak = 0, unzip_peak = 0;
  for (int round = 0; round < rounds; ++round) {
    // Alternate who goes first, so neither always meets the cache the other left.
    for (int turn = 0; turn < 2; ++turn) {
      const bool our_turn = (round + turn) % 2 == 0;
      fs::remove_all(our_turn ? ours_dir : unzip_dir);
      if (our_turn) {
        const Run r = Measure(self, {exe.string(), "/dir=C:\\Bench\\Ours", "/silent"}, report,
                              {"WINEPREFIX=" + prefix.string()});
        ours.push_back(r.seconds);
        ours_peak = std::max(ours_peak, r.peak_kb);
      } else {
        const Run r = Measure(self, {"unzip", "-q", "-o", zip.string(), "-d", unzip_dir.string()}, report);
        unzip.push_back(r.seconds);
        unzip_peak = std::max(unzip_peak, r.peak_kb);
      }
    }
  }
  const bool same = Listing(ours_dir) == Listing(unzip_dir);
  fs::remove_all(work);

  const double ratio = Median(ours) / Median(unzip);
  std::printf("payload: %d files, %.1f MB; zip %.1f MB; %d rounds\n", stats.files,
              static_cast<double>(stats.bytes) / 1048576.0, zip_mb, rounds);
  std::printf("HalvXUpg.exe: median %.3f s, best %.3f s, peak memory %.1f MB\n", Median(ours),
              *std::min_element(ours.begin(), ours.end()), ours_peak / 1024.0);
  std::printf("unzip:        median %.3f s, best %.3f s, peak memory %.1f MB\n", Median(unzip),
              *std::min_element(unzip.begin(), unzip.end()), unzip_peak / 1024.0);
  std::printf("ratio: %.2f (goal <= %.1f): %s\n", ratio, kMaxRatio, ratio <= kMaxRatio ? "met" : "MISSED");
  if (!same)
    std::printf("the two unpacked folders differ\n");
  return ratio <= kMaxRatio && same ? 0 : 1;
}
