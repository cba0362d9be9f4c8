#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "other_process.h"
#include "platform/env.h"

namespace halv::testing {
namespace {

// A forked process: it runs `take`, reports its answer on one pipe and keeps what it took until
// the other pipe ends.
class Forked final : public OtherProcess {
 public:
  explicit Forked(const std::function<bool()>& take) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
      throw std::runtime_error("no pipe for the other process");
    pid_ = ::fork();
    if (pid_ < 0)
      throw std::runtime_error("the other process cannot start");
    if (pid_ == 0) {
      ::close(release[1]);
      const char answer = take() ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char c;
      (void)!::read(release[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 0;
    if (::read(ready[0], &answer, 1) != 1)
      throw std::runtime_error("the other process ended without an answer");
    ::close(ready[0]);
    locked_ = answer == 'y';
  }
  ~Forked() override { End(); }

  bool Locked() const override { return locked_; }
  void End() override { Wait(); }
  void Kill() override {
    if (pid_ > 0)
      ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  void Wait() {
    if (release_ >= 0)
      ::close(release_);
    release_ = -1;
    int status = 0;
    if (pid_ > 0)
      ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<OtherProcess> OtherProcess::Holding(const std::filesystem::path& host) {
  return std::make_unique<Forked>([host] {
    // The Linux Env tells a held file by a shared flock on it, whoever took it.
    const int fd = ::open(host.c_str(), O_RDONLY);
    return fd >= 0 && ::flock(fd, LOCK_SH) == 0;
  });
}

std::unique_ptr<OtherProcess> OtherProcess::TakingLock(const std::filesystem::path& root,
                                                       const std::string& path) {
  return std::make_unique<Forked>([root, path] {
    const std::unique_ptr<platform::Env> env = platform::NewHostEnv(root);
    // Kept by the process until it ends.
    return env->TryLockFile(path).release() != nullptr;
  });
}

}  // namespace halv::testing
