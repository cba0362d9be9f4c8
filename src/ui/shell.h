#pragma once

// The seam through which the program talks to the user: message boxes, the folder browser, the
// event pump, timers, pauses and the beep. The Qt shell renders it in windows; the scripted shell
// of the tests answers from a script and records what was shown.
//
// Handlers of window events never unwind through the toolkit: a window that must end the program
// calls RequestEnd, and the next DoEvents, RunUntilEnd or return of a modal window or box ends
// the program from plain code, once the toolkit's loop has returned.

#include <chrono>
#include <functional>
#include <string>

#include "ui/controls.h"

namespace halv::ui {

class BackgroundWindow;
class SelDirWindow;

// The program's title, on its message boxes.
inline constexpr const char* kProgramTitle = "Halv Upgrade";

// Buttons and icons of a message box, with the values of the language's MsgBox constants.
enum class Buttons { kOkOnly = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4 };
enum class Icon { kNone = 0, kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64 };
enum class Answer { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// The screen, as the window code measures it.
struct Screen {
  int width_px = 1024;
  int height_px = 768;
  int twips_per_pixel_x = 15;
  int twips_per_pixel_y = 15;
};

class Shell {
 public:
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  virtual ~Shell() = default;

  // A modal message box; the answer is the button the user chose.
  virtual Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                            Icon icon) = 0;
  // The folder browser, restricted to folders: the Windows path chosen, or "" when cancelled.
  virtual std::string BrowseForFolder(const std::string& title) = 0;

  // Brings the views in step with their models and processes pending window events
  // ("DoEvents"). Ends the program (ProgramEnd) when a window has asked for it meanwhile.
  virtual void DoEvents() = 0;
  // Runs the event loop until a window asks to end the program, then ends it.
  [[noreturn]] virtual void RunUntilEnd() = 0;
  // Asks for the end of the program with `exit_code`; honoured by the next DoEvents, RunUntilEnd
  // or return of a modal window or box.
  virtual void RequestEnd(int exit_code) = 0;

  // A repeating timer; the callback runs from the event loop. Returns an id for KillTimer.
  virtual int SetTimer(std::chrono::milliseconds interval, std::function<void()> callback) = 0;
  virtual void KillTimer(int id) = 0;
  // Pauses the program without processing events.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  virtual void Beep() = 0;

  virtual Screen GetScreen() = 0;
  // The width of `text` in `font`, in twips.
  virtual double TextWidthTwips(const Font& font, const std::string& text) = 0;
  // Whether the toolkit can paint the window's colour gradient.
  virtual bool CanPaintGradient() = 0;
  // Shows the progress window (not modal) and keeps its view in step with the model.
  virtual void Show(BackgroundWindow& window) = 0;
  // Closes the window's view.
  virtual void Unload(BackgroundWindow& window) = 0;
  // Shows the folder selection window modally over the progress window; returns once the
  // window has hidden itself. Activating the window starts its countdown.
  virtual void ShowModal(SelDirWindow& window) = 0;
};

}  // namespace halv::ui
