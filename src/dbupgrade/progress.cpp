#include "dbupgrade/progress.h"

#include "ui/progress_bar.h"

namespace halv::dbupgrade {

void Progress::Draw(int percent, const std::string& caption) {
  if (bar_ == nullptr || label1_ == nullptr || label2_ == nullptr)
    return;
  // Row after row the bar shows the percentage already; asking the screen for its measures
  // would cost more than the row.
  if (percent == drawn_ && bar_->visible && bar_->tag == drawn_tag_)
    return;
  const std::string before = bar_->tag;
  ui::DrawProgressBar(percent, *bar_, label1_, label2_, caption, shell_.GetScreen().twips_per_pixel_x,
                      shell_);
  if (bar_->tag != before)
    last_yield_ = Clock::now();  // the drawing served the message loop
  drawn_ = percent;
  drawn_tag_ = bar_->tag;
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
