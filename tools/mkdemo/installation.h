#pragma once

// The installed application of the demo: C:\KORVEN\Halvora\ in the old version, with its
// settings, databases of the old structure full of a practice's data, libraries, communicator
// files and report templates, and one library of its own in the system folder.

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::mkdemo {

// Writes the installation; the data database gets `visits` visits with their patients and
// procedures, the main database half as many logins.
void WriteInstallation(platform::Env& env, dao::DBEngine& engine, long visits);

}  // namespace halv::mkdemo
