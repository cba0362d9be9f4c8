#pragma once

#include <QColor>
#include <QFont>

#include "ui/controls.h"

namespace halv::ui::qt {

// A model colour as Qt draws it: BGR values as they are, system colours from the palette.
QColor ToQColor(Bgr color);
QFont ToQFont(const Font& font);

}  // namespace halv::ui::qt
