// The progress window while the data transfer of the structure migration runs: the real Qt shell,
// off screen, shows the window, and AppendDefaults carries a table of N rows with the window's
// progress bar. On the window's thread a pulse asks the window for a repaint every few
// milliseconds and notes when each paint happens; the figure of a run is the longest time between
// two paints during the transfer. Prints each run's figure, the worst and the median, and PASS when
// every run stays within the limit. With --load the machine is kept busy meanwhile: a busy loop on
// every core this process may use and a writer that writes and syncs a file on the databases' disk.
// Usage: ui_repaint_gap_bench [--load] [--rows N] [--runs N]

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dao/engine.h"
#include "dbupgrade/structure_check.h"
#include "support/databases.h"
#include "support/measure.h"
#include "ui/background_window.h"
#include "ui/gradient.h"
#include "ui/qt/qt_shell.h"

namespace {

namespace dao = halv::dao;
namespace bench = halv::bench;
namespace fs = std::filesystem;
using bench::Clock;

constexpr double kMaxGapMs = 50;
constexpr auto kPulse = std::chrono::milliseconds(5);

const std::string kNewSchema = bench::SixColumnSchema("t", ", bol_aktivny BIT DEFAULT True");

// Busy loops on every core this process may use, and a writer that writes a MiB and syncs it, over
// and over, in `folder`; all of it until the object goes.
class MachineLoad {
 public:
  explicit MachineLoad(const fs::path& folder) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 1;
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed))
          spin = spin + 1;
      });
    }
    threads_.emplace_back([this, file = folder / "load.bin"] {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0)
        return;
      const std::vector<char> chunk(1 << 20, 'x');
      for (off_t offset = 0; !stop_.load(); offset = (offset + 1) % 64) {
        if (::pwrite(fd, chunk.data(), chunk.size(), offset << 20) < 0 || ::fsync(fd) != 0)
          break;
      }
      ::close(fd);
    });
    std::printf("load: %d busy loops and a writer with fsync\n", count);
  }
  ~MachineLoad() {
    stop_ = true;
    for (std::thread& t : threads_)
      t.join();
  }
  MachineLoad(const MachineLoad&) = delete;
  MachineLoad& operator=(const MachineLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// On the window's thread: asks every shown window for a repaint at each pulse, and notes the time
// of every paint of a window.
class PaintLog : public QObject {
 public:
  PaintLog() {
    qApp->installEventFilter(this);
    QObject::connect(&pulse_, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
          w->update();
      }
    });
    pulse_.start(kPulse);
  }
  ~PaintLog() override { qApp->removeEventFilter(this); }

  // The longest time between two paints from `from` to `to`, both ends counted.
  double LongestGapMs(Clock::time_point from, Clock::time_point to) const {
    Clock::time_point last = from;
    Clock::duration longest{};
    for (const Clock::time_point paint : paints_) {
      if (paint <= from || paint >= to)
        continue;
      longest = std::max(longest, paint - last);
      last = paint;
    }
    longest = std::max(longest, to - last);
    return std::chrono::duration<double, std::milli>(longest).count();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
      paints_.push_back(Clock::now());
    return false;
  }

 private:
  QTimer pulse_;
  std::vector<Clock::time_point> paints_;
};

struct Run {
  double gap_ms = 0;
  double seconds = 0;
  bool carried = false;
};

// One transfer into a new empty `target` in the shown progress window, as the upgrade shows it.
Run Transfer(halv::ui::qt::WindowShell& shell, dao::DBEngine& engine, const PaintLog& paints,
             const std::string& target) {
  Run run;
  Clock::time_point start, end;
  shell.RunProgram([&] {
    halv::ui::BackgroundWindow window;
    window.Load(shell.GetScreen());
    shell.Show(window);
    window.FullScreen(shell.GetScreen());
    halv::ui::PaintGradient(window, shell);
    window.StartDatabaseStep(1);
    shell.DoEvents();
    std::string errors;
    start = Clock::now();
    run.carried = halv::dbupgrade::AppendDefaults(target, "C:\\old.mdb", &window.prgPart, &window.lblStep1,
                                                  &window.lblStep2, errors, engine, shell) &&
                  errors.empty();
    end = Clock::now();
    shell.Unload(window);
    return 0;
  });
  run.gap_ms = paints.LongestGapMs(start, end);
  run.seconds = std::chrono::duration<double>(end - start).count();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  bool load = false;
  long rows = 1000000;
  int runs = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--load")
      load = true;
    else if (arg == "--rows" && i + 1 < argc)
      rows = std::atol(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path root = bench::NewRoot();
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld rows of 6 columns ...\n", rows);
    bench::FillSixColumns(engine, "C:\\old.mdb", "t", rows);

    int toolkit_argc = 1;
    char name[] = "ui_repaint_gap_bench";
    char* toolkit_argv[] = {name, nullptr};
    const auto shell = halv::ui::qt::CreateQtShell(*env, toolkit_argc, toolkit_argv);
    const PaintLog paints;
    const std::unique_ptr<MachineLoad> busy = load ? std::make_unique<MachineLoad>(root) : nullptr;
    std::vector<double> gaps;
    bool carried = true;
    for (int i = 1; i <= runs; ++i) {
      const std::string target = "C:\\new" + std::to_string(i) + ".mdb";
      bench::MakeEmpty(engine, {target.c_str()}, kNewSchema);
      const Run run = Transfer(*shell, engine, paints, target);
      std::printf("run %2d: longest time without a repaint %6.1f ms, transfer %.2f s%s\n", i, run.gap_ms,
                  run.seconds, run.carried ? "" : " (AppendDefaults failed)");
      std::fflush(stdout);
      gaps.push_back(run.gap_ms);
      carried = carried && run.carried;
      fs::remove(root / "drive_c" / ("new" + std::to_string(i) + ".mdb"));
    }
    const double worst = *std::max_element(gaps.begin(), gaps.end());
    const long within = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g <= kMaxGapMs; });
    std::printf("worst: %.1f ms, median: %.1f ms, %ld of %d runs within %.0f ms%s\n", worst,
                bench::Median(gaps), within, runs, kMaxGapMs, load ? ", machine loaded" : "");
    const bool ok = carried && within == runs;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  fs::remove_all(root);
  return status;
}
