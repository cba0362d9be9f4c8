#pragma once

// The sides of a comparison, run in turn: each side's times, their median and spread, the ratio
// of ours to the reference against its goal.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/measure.h"

namespace halv::bench {

struct Side {
  std::string name;
  std::vector<double> seconds;

  double Median() const { return bench::Median(seconds); }
  double Fastest() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Slowest() const { return *std::max_element(seconds.begin(), seconds.end()); }
  // How far apart the fastest and the slowest run lie, as a share of the median: a wide spread
  // says the machine was busy and the median is worth less.
  double Spread() const { return (Slowest() - Fastest()) / Median(); }
};

// A side and one run of it: the run prepares what it needs, untimed, and answers the seconds of
// the work it measures.
using SideRun = std::pair<Side*, std::function<double()>>;

// `rounds` rounds, each running every side once in the order given, so that a busy moment of the
// machine or a cold cache falls on all sides alike, never on one alone.
inline void Alternate(int rounds, const std::vector<SideRun>& sides) {
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [side, run] : sides)
      side->seconds.push_back(run());
  }
}

// One line per side: median, fastest and slowest run and the spread, the names aligned.
inline void PrintSides(const std::vector<const Side*>& sides) {
  int width = 0;
  for (const Side* side : sides)
    width = std::max(width, static_cast<int>(side->name.size()));
  for (const Side* side : sides) {
    std::printf("%-*s  median %8.3f s  (%.3f-%.3f s, spread %.0f %% of the median, %zu runs)\n", width,
                side->name.c_str(), side->Median(), side->Fastest(), side->Slowest(), 100 * side->Spread(),
                side->seconds.size());
  }
}

// Prints the ratio of the medians of `ours` and `reference` with its goal; true when it meets it.
inline bool PrintRatio(const std::string& what, const Side& ours, const Side& reference, double goal) {
  const double ratio = ours.Median() / reference.Median();
  const bool met = ratio <= goal;
  std::printf("%s: %.2f (goal <= %.1f) %s\n", what.c_str(), ratio, goal, met ? "met" : "NOT MET");
  return met;
}

}  // namespace halv::bench
