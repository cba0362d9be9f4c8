#pragma once

// The progress window in the middle of a run, as the pictures of it show it on both systems: the
// data update of the second database, news in the panel and the bar half way.

#include "ui/background_window.h"
#include "ui/shell.h"

namespace halv::tools {

// The news document the pictures show: plain text with bold, italic and underlined words, in the
// code page and with the \u escapes that a real news file has.
extern const char* const kMidRunNews;

// Brings a loaded `window`, which `shell` shows, to that state.
void ShowMidRun(ui::BackgroundWindow& window, ui::Shell& shell);

}  // namespace halv::tools
