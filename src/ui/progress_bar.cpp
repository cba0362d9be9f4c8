/*
 * Keeps the percentage drawn last in the bar's Tag, so that a call fills only the strip between it
 * and the new one. The labels are then laid out by where the bar's end falls: before the text,
 * behind it or inside it. The new Tag is stored before pending events run, so that a handler
 * drawing the same bar starts from what is painted.
 */
#include "ui/progress_bar.h"

#include <cmath>
#include <cstdlib>

#include "platform/text.h"
#include "util/rounding.h"

namespace halv::ui {
namespace {

int Round(double v) {
  return static_cast<int>(util::RoundHalfEven(v));
}

// The bar's Tag as a number; a Tag that is not one counts as 0 (and is set so).
int PreviousPercent(PictureBox& bar) {
  char* end = nullptr;
  const long value = std::strtol(bar.tag.c_str(), &end, 10);
  // strtol also stops at the terminator of an empty Tag, so that case needs its own test.
  if (bar.tag.empty() || *end != '\0') {
    bar.tag = "0";
    return 0;
  }
  return static_cast<int>(value);
}

// A label that sizes itself takes whole pixels of its window (`factor` twips each): a width cut
// inside the last pixel would clip the text's last letter.
void ShowText(Label& label, const std::string& text, double factor, Shell& shell) {
  label.caption = text;
  // At a factor of 15, a text 100 twips wide gets 7 pixels, 105 twips.
  label.rect.width = Round(std::ceil(shell.TextWidthTwips(label.font, text) / factor) * factor);
}

void Colours(Label& label, Bgr back, Bgr fore) {
  label.back_color = back;
  label.fore_color = fore;
}

}  // namespace

int CalcPercent(double part, double total) {
  if (!std::isfinite(part) || !std::isfinite(total) || total == 0)
    return 0;
  // Signs are dropped: -1 of 4 gives 25.
  const double a = std::fabs(part);
  const double t = std::fabs(total);
  if (a > t)
    return 100;
  return Round(a / t * 100);
}

void DrawProgressBar(int percent, PictureBox& bar, Label* label1, Label* label2, const std::string& caption,
                     double factor, Shell& shell) {
  if (percent > 100 || percent < 0)
    return;
  bar.visible = true;
  const int previous = PreviousPercent(bar);
  if (previous == percent)
    return;

  const double width = bar.rect.width / factor;  // in the parent's unit
  const int height = Round(bar.rect.height / factor * factor);
  // A bar 3000 twips wide at factor 15 is 200 units; going from 25 to 50 percent fills 750 to
  // 1500.
  const int x_old = Round(width * previous / 100 * factor);
  const int x_new = Round(width * percent / 100 * factor);
  if (x_old < x_new) {
    bar.FillBox({x_old, 0, x_new, height, kSysHighlight});
  } else {
    bar.FillBox({x_new, 0, x_old, height, bar.back_color});
  }

  if (label1 != nullptr && label2 != nullptr) {
    const std::string text = (caption.empty() ? "" : caption + ": ") + std::to_string(percent) + " %";
    const int left = label1->rect.left;
    const int text_end = left + Round(shell.TextWidthTwips(bar.font, text));
    if (x_new < left) {
      label2->visible = false;
      ShowText(*label1, text, factor, shell);
      Colours(*label1, kWhite, kSysHighlight);
    } else if (text_end < x_new) {
      label2->visible = false;
      ShowText(*label1, text, factor, shell);
      Colours(*label1, kSysHighlight, kWhite);
    } else {
      // Cut by code points, so that no letter's UTF-8 bytes are split.
      const std::u32string chars = text::ToUtf32(text);
      for (std::size_t i = 1; i <= chars.size(); ++i) {
        const std::string head = text::ToUtf8(chars.substr(0, i));
        // The first character to pass the bar's end still goes to label1; the rest goes to label2.
        if (left + Round(shell.TextWidthTwips(bar.font, head)) <= x_new)
          continue;
        ShowText(*label1, head, factor, shell);
        ShowText(*label2, text::ToUtf8(chars.substr(i)), factor, shell);
        label2->rect.left = left + label1->rect.width + 10;
        label2->visible = true;
        // Extends the highlight under the character the bar's end cuts, to just before label2.
        bar.FillBox({x_new, 0, label2->rect.left - 5, height, kSysHighlight});
        Colours(*label1, kSysHighlight, kWhite);
        Colours(*label2, kWhite, kSysHighlight);
        break;
      }
    }
  }

  bar.in_front = true;
  bar.tag = std::to_string(percent);
  shell.DoEvents();
}

}  // namespace halv::ui
