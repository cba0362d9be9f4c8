#pragma once

// The shell for machines without a display: the same window models, rendered as lines in the
// terminal, with questions answered on it.

#include <memory>

#include "ui/shell.h"

namespace halv::ui::console {

std::unique_ptr<Shell> CreateConsoleShell();

}  // namespace halv::ui::console
