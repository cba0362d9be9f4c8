#pragma once

// "The program ends at once": one call that unwinds everything to main, which exits with the
// code. Installers rely on the codes.

namespace halv::util {

inline constexpr int kExitDone = 0;     // the upgrade ran through
inline constexpr int kExitNotDone = 1;  // refused mode, the user said no or cancelled, payload missing
inline constexpr int kExitFailed = 2;   // the file copy or a database step failed

// Deliberately not a std::exception: ResumeNext and every catch (const std::exception&) on the way
// let it pass, so no error handler can swallow the end of the program.
struct ProgramEnd {
  int exit_code;
};

// Throws ProgramEnd; main catches it and returns `exit_code`.
[[noreturn]] inline void EndProgram(int exit_code) {
  throw ProgramEnd{exit_code};
}

}  // namespace halv::util
