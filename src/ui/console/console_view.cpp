/*
 * Turns the window model into terminal text by comparing it with copies of what was returned
 * before. Render handles title, steps, description, news and bar in that order and updates the
 * copies as it goes, so the caller must write out each result: a dropped one is not produced
 * again. A bar redrawn in place leaves its line open, and Break closes it before other text
 * follows.
 */
#include "ui/console/console_view.h"

#include <cstdlib>

namespace halv::ui::console {
namespace {

constexpr int kBarWidth = 30;

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

std::string Steps(const BackgroundWindow& w) {
  std::string out;
  for (const Label& step : w.lblStep) {
    const char* mark = step.fore_color == kStepCurrent ? " > " : step.fore_color == kStepDone ? " + " : "   ";
    out += mark + Trim(step.caption) + "\n";
  }
  return out;
}

}  // namespace

std::string BarLine(int percent, const std::string& text) {
  // The division rounds down: 45 percent gives 13 marks and 17 dots. Percent must lie within 0 to
  // 100, since both counts are converted to unsigned lengths.
  const int filled = percent * kBarWidth / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]  " + text;
}

std::string ConsoleView::Break() {
  if (!bar_open_)
    return "";
  bar_open_ = false;
  return "\n";
}

std::string ConsoleView::Render(const BackgroundWindow& w) {
  std::string out;
  // Only the first changed piece in a call can find the bar line open; for the rest Break adds
  // nothing.
  auto line = [&](const std::string& text) { out += Break() + text; };
  if (w.caption != title_) {
    title_ = w.caption;
    line("== " + title_ + " ==\n");
  }
  const std::string steps = Steps(w);
  // The steps show once the window has its full layout (the marker appears with step 1).
  if ((w.imgMark.visible || steps_ != "") && steps != steps_) {
    steps_ = steps;
    line(steps);
  }
  if (w.fraStep.caption != description_) {
    description_ = w.fraStep.caption;
    if (!description_.empty())
      line(description_ + "\n");
  }
  const std::string news = w.rtbInfo.Text();
  if (news != news_) {
    news_ = news;
    if (!news.empty())
      line("\n" + news + "\n\n");
  }
  // The bar shows once something has been drawn into it.
  const bool drawn = w.prgPart.visible && (!w.prgPart.drawing.empty() || !w.lblStep1.caption.empty());
  // -1 stands for a bar not drawn yet and skips the output below.
  const int percent = drawn ? std::atoi(w.prgPart.tag.c_str()) : -1;

  const std::string text = w.lblStep1.caption + (w.lblStep2.visible ? w.lblStep2.caption : "");
  if (percent >= 0 && (percent != bar_percent_ || text != bar_)) {
    // Without redrawing, a line is printed for the first value and then when the tens digit
    // changes: 41 to 49 print nothing, 50 does.
    const bool worth_a_line = in_place_ || bar_percent_ < 0 || percent / 10 != bar_percent_ / 10;

    bar_percent_ = percent;
    bar_ = text;
    if (in_place_) {
      out += "\r" + BarLine(percent, text) + "\x1b[K";
      bar_open_ = true;
    } else if (worth_a_line) {
      out += BarLine(percent, text) + "\n";
    }
  }
  return out;
}

}  // namespace halv::ui::console
