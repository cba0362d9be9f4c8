#pragma once

// An Env whose n-th change of a file fails as a full disk or a denied access would, with the
// texts the real failures carry, or before which the process dies (SIGKILL, as a power cut
// leaves the files): a countdown over the calls that change files, and a mode (once, or from
// then on, as a disk that stays full), as SQLite's test VFS counts its faults. A test loops
// n = 1, 2, ... until a run completes with no fault fired.

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/env.h"
#include "platform/host_errors.h"

namespace halv::testing {

class FaultEnv : public platform::EnvWrapper {
 public:
  enum class Fault { kDiskFull, kAccessDenied, kKill };

  using EnvWrapper::EnvWrapper;

  // Fails the n-th change from now on (n from 1; 0 never) and, when `persistent`, every later one.
  void FailAt(long n, Fault fault, bool persistent) {
    fail_at_ = n;
    fault_ = fault;
    persistent_ = persistent;
    changes_ = 0;
    fired_ = 0;
  }
  // The changes seen and the faults fired since FailAt.
  long Changes() const { return changes_; }
  long Fired() const { return fired_; }

  void CopyFile(const std::string& s, const std::string& t, bool f) override {
    Change(t);
    EnvWrapper::CopyFile(s, t, f);
  }
  void FlushFile(const std::string& p) override {
    Change(p);
    EnvWrapper::FlushFile(p);
  }
  void DeleteFile(const std::string& p) override {
    Change(p);
    EnvWrapper::DeleteFile(p);
  }
  void MoveFile(const std::string& s, const std::string& t) override {
    Change(t);
    EnvWrapper::MoveFile(s, t);
  }
  void ReplaceFile(const std::string& t, const std::string& r) override {
    Change(t);
    EnvWrapper::ReplaceFile(t, r);
  }
  void CreateFolder(const std::string& p) override {
    Change(p);
    EnvWrapper::CreateFolder(p);
  }
  void RemoveFolder(const std::string& p) override {
    Change(p);
    EnvWrapper::RemoveFolder(p);
  }
  void SetFileAttributes(const std::string& p, uint32_t a) override {
    Change(p);
    EnvWrapper::SetFileAttributes(p, a);
  }
  void WriteFile(const std::string& p, const std::string& b) override {
    Change(p);
    EnvWrapper::WriteFile(p, b);
  }
  void AppendFile(const std::string& p, const std::string& b) override {
    Change(p);
    EnvWrapper::AppendFile(p, b);
  }
  void WriteProfileString(const std::string& s, const std::string& k, const std::string& v,
                          const std::string& f) override {
    Change(f);
    EnvWrapper::WriteProfileString(s, k, v, f);
  }

 private:
  void Change(const std::string& path) {
    ++changes_;
    if (fail_at_ == 0 || changes_ < fail_at_ || (changes_ > fail_at_ && !persistent_))
      return;
    ++fired_;
    if (fault_ == Fault::kKill)
      std::raise(SIGKILL);
    throw platform::FileError(fault_ == Fault::kDiskFull ? ENOSPC : EACCES, path);
  }

  long fail_at_ = 0;
  Fault fault_ = Fault::kDiskFull;
  bool persistent_ = false;
  long changes_ = 0;
  long fired_ = 0;
};

}  // namespace halv::testing
