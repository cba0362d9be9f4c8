/*
 * Keeps a picture box's boxes in paint order, the newest last and so on top.
 */
#include "ui/controls.h"

#include <algorithm>

namespace halv::ui {

void PictureBox::FillBox(const FilledBox& box) {
  std::erase_if(drawing, [&](const FilledBox& old) {
    return old.left >= box.left && old.right <= box.right && old.top >= box.top && old.bottom <= box.bottom;
  });
  drawing.push_back(box);
}

}  // namespace halv::ui
