#pragma once

// The model of the progress window frmBackground: its controls and the behaviour that does not
// depend on a toolkit (load geometry, activation, keys, full-screen layout, step display).
// Views render it and forward events; every geometry is in twips.

#include <array>
#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/gradient.h"
#include "ui/shell.h"

namespace halv::ui {

// Key codes and modifier bits as the window events pass them.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyF4 = 115;
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// Text colours of the step labels.
inline constexpr Bgr kStepWaiting = kYellow;
inline constexpr Bgr kStepCurrent = 0x88AEFF;
inline constexpr Bgr kStepDone = kWhite;

// The step marker: a 16 × 16 pixel triangle pointing right, drawn in red 255, green 174, blue 136.
struct Marker {
  Rect rect;
  bool visible = false;
};

class BackgroundWindow {
 public:
  BackgroundWindow();

  std::string caption = "Upgrade Halvora";
  Rect rect;  // outer geometry
  Bgr back_color = kBlack;
  Font font = {"Tahoma", 8.25, false};
  Gradient gradient;

  Label lblTop;
  std::array<Label, 4> lblStep;
  Marker imgMark;
  Label fraStep;
  PictureBox prgPart;  // its children are measured in twips from its own corner
  Label lblStep1, lblStep2;
  Rect Shape1;
  Label Label1;
  PictureBox picInfo;  // its children are measured from its own corner
  RichTextBox rtbInfo;

  // Load: not free yet; the window becomes a strip that just holds the title with equal
  // margins, centred on the screen.
  void Load(const Screen& screen);
  // The first activation frees the window for good.
  void Activate();
  bool IsFree() const { return is_free_; }

  // A key seen before any control. Returns true when consumed. Esc, and F4 with exactly Alt,
  // end the program once the window is free.
  bool KeyDown(int key_code, int shift);
  // Called when a key asks for the end of the program.
  std::function<void()> on_end_requested;

  // The window takes the whole screen; the separator and the news panel reach to 20 pixels from
  // its edges.
  void FullScreen(const Screen& screen);

  // Step display.
  void StartFileStep();              // marker shown, step 0 current
  void PassToDatabaseSteps();        // step 0 done, step 1 current, marker moved down one step
  void StartDatabaseStep(int step);  // step - 1 done, step current, marker centred on it (1..3)
  void FinishSteps();                // step 3 done, marker hidden

 private:
  bool is_free_ = false;
  bool activated_ = false;
};

}  // namespace halv::ui
