#pragma once

// Writing folders and files into the Windows namespace of the demo, through the Env.

#include <string>

#include "platform/env.h"

namespace halv::mkdemo {

// Creates every missing folder of `path` ("C:\KORVEN\Halvora\Reports\Template"), top down.
void MakeFolders(platform::Env& env, const std::string& path);

// Writes `bytes` to `path`, creating its folders first.
void PutFile(platform::Env& env, const std::string& path, const std::string& bytes);

// Writes a UTF-8 text in code page 1250, the way the application's own text files are kept.
void PutText(platform::Env& env, const std::string& path, const std::string& utf8);

// A stand-in for a Windows program or library: not runnable, but it says what it stands for.
std::string StandIn(const std::string& what, const std::string& version);

}  // namespace halv::mkdemo
