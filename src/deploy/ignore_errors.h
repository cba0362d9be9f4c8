#pragma once

// Most procedures of file deployment go on with their next statement after a failing one and
// tell nobody; this says so once.

#include <utility>

#include "platform/error.h"
#include "util/resume_next.h"

namespace halv::deploy {

// Runs `fn`; a failure it raises is dropped. Returns true when `fn` completed.
template <typename Fn>
bool IgnoreErrors(Fn&& fn) {
  return util::ResumeNext([](const Error&) {}, std::forward<Fn>(fn));
}

}  // namespace halv::deploy
