#pragma once

// "On Error Resume Next" for one statement: the documented procedures mostly record a failing
// statement and go on with the next, and this helper says so once instead of a try/catch
// block at every statement.

#include <exception>

#include "platform/error.h"

namespace halv::util {

// Runs `fn`. A halv::Error it throws goes to `on_error`; any other std::exception goes there as
// an Error of number kErrInternal with the exception's text. Returns true when `fn` completed.
// Exceptions that are not std::exceptions pass through untouched, above all ProgramEnd
// (end_program.h), which must always reach main.
template <typename OnError, typename Fn>
bool ResumeNext(OnError&& on_error, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const Error& e) {
    on_error(e);
  } catch (const std::exception& e) {
    on_error(Error(kErrInternal, e.what()));
  }
  return false;
}

}  // namespace halv::util
