#pragma once

// A shell for the benchmarks: no user, no window. It counts the message boxes (a benchmark run
// expects none; each is printed and answered OK) and notes how long the program went without
// serving the message loop.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ui/shell.h"

namespace halv::bench {

class BenchShell : public ui::Shell {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts measuring the gaps between passes of the message loop.
  void StartWatch() {
    last_ = Clock::now();
    longest_ = Clock::duration::zero();
    passes_ = 0;
  }
  // The longest time without a pass since StartWatch, the end of the watch included.
  Clock::duration LongestGap() const { return std::max(longest_, Clock::now() - last_); }
  long Passes() const { return passes_; }

  int boxes = 0;

  ui::Answer MessageBox(const std::string& text, const std::string&, ui::Buttons, ui::Icon) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    ++boxes;
    return ui::Answer::kOk;
  }
  std::string BrowseForFolder(const std::string&) override { return ""; }
  void DoEvents() override {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    ++passes_;
  }
  [[noreturn]] void RunUntilEnd() override { std::abort(); }
  void RequestEnd(int) override {}
  int SetTimer(std::chrono::milliseconds, std::function<void()>) override { return 1; }
  void KillTimer(int) override {}
  void Sleep(std::chrono::milliseconds) override {}
  void Beep() override {}
  ui::Screen GetScreen() override { return {}; }
  double TextWidthTwips(const ui::Font&, const std::string& text) override {
    return 90.0 * static_cast<double>(text.size());
  }
  bool CanPaintGradient() override { return false; }
  void Show(ui::BackgroundWindow&) override {}
  void Unload(ui::BackgroundWindow&) override {}
  void ShowModal(ui::SelDirWindow&) override {}

 private:
  Clock::time_point last_ = Clock::now();
  Clock::duration longest_{};
  long passes_ = 0;
};

}  // namespace halv::bench
