/*
 * Writes demo files through the Env in layers: PutText encodes and hands over to PutFile, which
 * makes the folders first and then writes the bytes.
 */
#include "mkdemo/namespace_files.h"

#include "platform/text.h"

namespace halv::mkdemo {

void MakeFolders(platform::Env& env, const std::string& path) {
  // The drive's root ("C:\") exists; every separator after it ends one level.
  std::size_t pos = path.find('\\', path.find(':') + 2);
  for (;;) {
    // For "C:\A\B" the first pass takes "C:\A"; at npos substr yields the whole path, so the last
    // level is made too before the loop returns.
    const std::string level = path.substr(0, pos);
    if (!level.empty() && !env.FolderExists(level))
      env.CreateFolder(level);
    if (pos == std::string::npos)
      return;
    pos = path.find('\\', pos + 1);
  }
}

void PutFile(platform::Env& env, const std::string& path, const std::string& bytes) {
  MakeFolders(env, path.substr(0, path.rfind('\\')));
  env.WriteFile(path, bytes);
}

void PutText(platform::Env& env, const std::string& path, const std::string& utf8) {
  PutFile(env, path, text::EncodeCp1250(utf8));
}

std::string StandIn(const std::string& what, const std::string& version) {
  return text::EncodeCp1250("MZ " + what + " " + version +
                            " – náhrada z ukážkovej inštalácie, nedá sa spustiť\r\n");
}

}  // namespace halv::mkdemo
