#include "other_process.h"
#include "platform/win32/wide.h"
#include "win32_child.h"

namespace halv::testing {
namespace {

// The test child in one of its modes; it keeps what it took until its input ends.
class Started final : public OtherProcess {
 public:
  Started(const std::wstring& arguments, const std::string& success) : child_(arguments) {
    locked_ = child_.ReadLine() == success;
  }

  bool Locked() const override { return locked_; }
  void End() override {
    child_.CloseInput();
    child_.Wait();
  }
  void Kill() override { child_.Kill(); }

 private:
  Child child_;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<OtherProcess> OtherProcess::Holding(const std::filesystem::path& host) {
  return std::make_unique<Started>(L"hold " + Quoted(host), "held");
}

std::unique_ptr<OtherProcess> OtherProcess::TakingLock(const std::filesystem::path& root,
                                                       const std::string& path) {
  return std::make_unique<Started>(L"lock " + Quoted(root) + L" " + platform::win32::Widen(path), "locked");
}

}  // namespace halv::testing
