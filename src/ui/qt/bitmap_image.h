#pragma once

// The windows' own pictures as Qt images.

#include <QImage>

#include "ui/icons.h"

namespace halv::ui::qt {

QImage ToQImage(const Bitmap& bitmap);

}  // namespace halv::ui::qt
