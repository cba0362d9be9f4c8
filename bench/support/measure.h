#pragma once

// What every benchmark measures with: wall time, the peak resident memory of this process, and
// the files a run left behind (to check that ours and the reference did the same work).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace halv::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The peak resident memory since the last reset, in kB (Linux: VmHWM of /proc/self/status).
inline long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Starts a new peak for PeakKb.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Every file below `folder` with its size, sorted.
inline std::vector<std::pair<std::string, uintmax_t>> Listing(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, uintmax_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.emplace_back(entry.path().lexically_relative(folder).string(), entry.file_size());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace halv::bench
