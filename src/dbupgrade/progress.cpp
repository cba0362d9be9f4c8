#include "dbupgrade/progress.h"

#include "ui/progress_bar.h"

namespace halv::dbupgrade {

void Progress::Draw(int percent, const std::string& caption) {
  if (bar_ == nullptr || label1_ == nullptr || label2_ == nullptr)
    return;
  const std::string before = bar_->tag;
  ui::DrawProgressBar(percent, *bar_, label1_, label2_, caption, shell_.GetScreen().twips_per_pixel_x,
                      shell_);
  if (bar_->tag != before)
    last_yield_ = Clock::now();  // the drawing served the message loop
}

void Progress::Yield() {
  const Clock::time_point now = Clock::now();
  if (now - last_yield_ < kYieldInterval)
    return;
  last_yield_ = now;
  shell_.DoEvents();
}

void Progress::YieldNow() {
  last_yield_ = Clock::now();
  shell_.DoEvents();
}

}  // namespace halv::dbupgrade
