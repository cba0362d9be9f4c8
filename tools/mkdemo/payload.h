#pragma once

// The payload of the demo upgrade: the folder that halvpack turns into HalvXUpg.exe.

#include <string>

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::mkdemo {

// Writes the payload into the existing, empty Windows folder `folder` (ending in "\"): the
// manifest "Upg.ini" and the program files it lists, the structure templates "Halvora.mdb"
// and "HalvDta.mdb" of the new version, "Upg.mdb", the code lists in "UpgD.mdb", the news
// "Novinky.rtf", the program folder tree "HalvDir" and the report templates.
void WritePayload(platform::Env& env, dao::DBEngine& engine, const std::string& folder);

}  // namespace halv::mkdemo
