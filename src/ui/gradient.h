#pragma once

// The window's background: black at the left edge shading to blue at the right, painted once and
// kept (the window's drawing persists).

#include <cstdint>
#include <string>

namespace halv::ui {

class BackgroundWindow;
class Shell;

// A vertex of the gradient: position in the window's pixels, colour channels as the 16-bit
// values the drawing primitive takes (the high byte is the 8-bit channel).
struct GradientVertex {
  int x = 0, y = 0;
  int16_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct Gradient {
  bool painted = false;
  GradientVertex from, to;  // horizontal: `from` is the left edge's colour, `to` the right edge's
};

// Whether the drawing primitive `function` of `library` is available. On this platform the
// toolkit draws, so the answer is the shell's: only "GradientFill" of "msimg32.dll" is known.
bool FunctionExists(const std::string& function, const std::string& library, Shell& shell);

// A 32-bit channel value as the signed 16-bit value the primitive takes: up to 32767 unchanged,
// 32768..65535 less 65536, 65536 (and everything above, by its low 16 bits) wraps.
int16_t ToUShort(int32_t value);

// Paints the gradient over the window's inner area, or leaves it black when the primitive is
// missing.
void PaintGradient(BackgroundWindow& window, Shell& shell);

}  // namespace halv::ui
