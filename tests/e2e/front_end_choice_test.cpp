// Which front-end the real program takes from its environment: where no display can be opened it
// asks in the terminal, and there end of input is no, so a run that nobody can answer ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "demo_prefix.h"
#include "support/slurp.h"
#include "tools/run_program.h"

extern char** environ;

namespace halv {
namespace {
namespace fs = std::filesystem;

constexpr const char* kVariables[] = {"HALV_UI", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                      "QT_QPA_PLATFORM"};

// Starts `argv` with standard input from /dev/null and standard output to `out`, plus the
// descriptors `dups` maps (child descriptor → ours); the child's pid.
pid_t Start(std::vector<std::string> argv, const fs::path& out, const std::map<int, int>& dups = {}) {
  std::vector<char*> args;
  for (std::string& a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (const auto& [child, ours] : dups)
    posix_spawn_file_actions_adddup2(&actions, ours, child);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

void Stop(pid_t pid, int signal) {
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// An X server of this machine for the length of a test, on a display number it picks itself.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& scratch) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    pid_ = Start({"Xvfb", "-displayfd", "3", "-nolisten", "tcp"}, scratch / "xvfb.out", {{3, fds[1]}});
    ::close(fds[1]);
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
      name_ += c;
    ::close(fds[0]);
    name_ = ":" + name_;
  }
  // Asked to end, the server removes its socket and lock, which would otherwise stand for a display.
  ~VirtualDisplay() { Stop(pid_, SIGTERM); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// An X display number that no server on this machine listens on.
std::string UnusedXDisplay() {
  int n = 4242;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
         fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
    ++n;
  return ":" + std::to_string(n);
}

TEST(FrontEndChoiceTest, WithoutADisplayThatOpensTheTerminalAsksAndEndOfInputIsNo) {
  testing::DemoPrefix demo;
  const auto before = demo.DriveC();
  const std::string scratch = demo.Scratch().string();
  const struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
  } cases[] = {
      {"a Qt platform that draws nowhere", {{"QT_QPA_PLATFORM", "offscreen"}}},
      {"an X display without its server", {{"DISPLAY", UnusedXDisplay()}}},
      {"a Wayland display without its socket",
       {{"WAYLAND_DISPLAY", "wayland-halv"}, {"XDG_RUNTIME_DIR", scratch}}},
      {"the terminal asked for beside a remote display",
       {{"HALV_UI", "console"}, {"DISPLAY", "remote-host:0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : kVariables)
      ::unsetenv(name);
    for (const auto& [name, value] : c.variables)
      ::setenv(name.c_str(), value.c_str(), 1);
    // A window that nobody answers would wait for ever; the time limit turns that into a failure.
    const auto run = testing::RunProgram(
        {"/usr/bin/timeout", "-k", "5", "20", (demo.Distribution() / "HalvUpgr.exe").string()},
        demo.Prefix());
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Chcete upgradovať Halvoru na verziu 3.0.6?"), std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(demo.DriveC(), before);
  }
  for (const char* name : kVariables)
    ::unsetenv(name);
}

TEST(FrontEndChoiceTest, DisplayThatOpensShowsTheQuestionInAWindowThere) {
  testing::DemoPrefix demo;
  const auto before = demo.DriveC();
  const VirtualDisplay display(demo.Scratch());
  ASSERT_NE(display.Name(), ":");
  for (const char* name : kVariables)
    ::unsetenv(name);
  ::setenv("DISPLAY", display.Name().c_str(), 1);
  // Qt alone would draw off screen, where nobody sees the question.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("WINEPREFIX", demo.Prefix().c_str(), 1);
  const fs::path out = demo.Scratch() / "upgrade.out";
  const pid_t upgrade = Start({(demo.Distribution() / "HalvUpgr.exe").string()}, out);
  std::string windows;
  for (int i = 0; i < 100 && windows.find("\"Halv Upgrade\"") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    windows = testing::RunProgram({"/usr/bin/xwininfo", "-display", display.Name(), "-root", "-tree"},
                                  demo.Scratch())
                  .out;
  }
  Stop(upgrade, SIGKILL);
  EXPECT_NE(windows.find("\"Halv Upgrade\""), std::string::npos) << windows;
  EXPECT_EQ(testing::Slurp(out).find("Chcete upgradovať"), std::string::npos);
  EXPECT_EQ(demo.DriveC(), before);
  for (const char* name : kVariables)
    ::unsetenv(name);
}

}  // namespace
}  // namespace halv
