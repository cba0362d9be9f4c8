#pragma once

// The shell that renders the program's windows with Qt 6 Widgets. This header includes no Qt, so
// the entry point can choose a shell without depending on the toolkit.

#include <functional>
#include <memory>

#include "platform/env.h"
#include "ui/shell.h"

namespace halv::ui::qt {

// The Qt shell. Its widgets belong to the thread that made it (the window's thread), which may
// also run the program itself; RunProgram gives the program a thread of its own instead.
class WindowShell : public Shell {
 public:
  // Runs `program` on a new thread while the window's thread serves its event loop all the time,
  // so that the windows paint whatever the program waits for. The windows' models belong to the
  // program: every call of the shell from the program's thread is carried out on the window's
  // thread while the program waits, and the events that would reach a model meanwhile are kept
  // and delivered, in order, at the next pass of the message loop. Returns what `program`
  // returns, or throws what escapes it, once its thread has ended. Call it on the window's thread.
  virtual int RunProgram(const std::function<int()>& program) = 0;
};

// Creates the application object; `argc` and `argv` must outlive the shell. `env` maps the
// folders the user browses to back into Windows paths.
std::unique_ptr<WindowShell> CreateQtShell(platform::Env& env, int& argc, char** argv);

}  // namespace halv::ui::qt
