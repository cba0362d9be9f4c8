/*
 * Stores the background gradient in the window model for a view to draw, provided the shell can
 * paint one; otherwise the model stays unpainted.
 */
#include "ui/gradient.h"

#include "platform/text.h"
#include "ui/background_window.h"
#include "ui/shell.h"

namespace halv::ui {

bool FunctionExists(const std::string& function, const std::string& library, Shell& shell) {
  return function == "GradientFill" && text::EqualsNoCase(library, "msimg32.dll") && shell.CanPaintGradient();
}

int16_t ToUShort(int32_t value) {
  // Going through unsigned keeps the low 16 bits: 0xF000 is 61440 and comes out as -4096.
  const auto low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
  return static_cast<int16_t>(low);
}

void PaintGradient(BackgroundWindow& window, Shell& shell) {
  if (!FunctionExists("GradientFill", "msimg32.dll", shell))
    return;
  const Screen screen = shell.GetScreen();
  // The program passes 65536 for every channel but the right edge's blue, which wraps to 0.
  window.gradient.from = {0, 0, ToUShort(65536), ToUShort(65536), ToUShort(65536), 0};
  // The far corner is taken from the window's size at this moment, so the geometry has to be set
  // before the call.
  window.gradient.to = {window.rect.width / screen.twips_per_pixel_x,
                        window.rect.height / screen.twips_per_pixel_y,
                        ToUShort(65536),
                        ToUShort(65536),
                        ToUShort(0xF000),
                        0};
  window.gradient.painted = true;
}

}  // namespace halv::ui
