#include "mkdemo/payload.h"

#include <vector>

#include "mkdemo/database_builder.h"
#include "mkdemo/demo_layout.h"
#include "mkdemo/documents.h"
#include "mkdemo/namespace_files.h"

namespace halv::mkdemo {
namespace {

struct ManifestEntry {
  const char* source;  // a trailing "\" copies the file only where the target lacks it
  const char* target;
  std::string bytes;
};

// Each entry shows one thing the manifest can say: plain overwriting, a kept file that exists
// and one that does not, a folder written without its backslash, the placeholder in lower
// case, a file under a sub-folder of the payload, and the system folder.
std::vector<ManifestEntry> ManifestEntries() {
  return {
      {"Halvora.exe", "%HalvFolder%", StandIn("Halvora", kNewVersion)},
      {"HalvServis.exe", "%HalvFolder%", StandIn("HalvServis", kNewVersion)},
      {"HalvVzory.ini\\", "%HalvFolder%", "[Vzory]\r\nDekurz=Vzor dekurzu od dodávateľa\r\n"},
      {"Halvora.chm", "%HalvFolder%Help", StandIn("Pomocník Halvora", kNewVersion)},
      {"Sablony.ini", "%halvfolder%Data\\", "[Sablony]\r\nDekurz=Štandardný\r\nSprava=Lekárska správa\r\n"},
      {"Reports\\Template\\PD.rtf", "%HalvFolder%", ReportTemplate("Prehľad dávok", kNewVersion)},
      {"KvZip32.dll\\", "%SystemFolder%", StandIn("KvZip32.dll", kNewVersion)},
      {"KvCrypt32.dll\\", "%SystemFolder%", StandIn("KvCrypt32.dll", kNewVersion)},
  };
}

void WriteManifest(platform::Env& env, const std::string& folder) {
  const std::vector<ManifestEntry> entries = ManifestEntries();
  const std::string ini = folder + "Upg.ini";
  env.WriteProfileString("UpgGlobal", "FileCount", std::to_string(entries.size()), ini);
  for (std::size_t i = 0; i < entries.size(); ++i)
    env.WriteProfileString("SourceFile", std::to_string(i + 1), entries[i].source, ini);
  for (std::size_t i = 0; i < entries.size(); ++i)
    env.WriteProfileString("TargetDir", std::to_string(i + 1), entries[i].target, ini);
  for (const ManifestEntry& entry : entries) {
    std::string name = entry.source;
    if (name.back() == '\\')
      name.pop_back();
    // Settings files are kept in code page 1250 like every text file of the application.
    if (name.ends_with(".ini"))
      PutText(env, folder + name, entry.bytes);
    else
      PutFile(env, folder + name, entry.bytes);
  }
}

}  // namespace

void WritePayload(platform::Env& env, dao::DBEngine& engine, const std::string& folder) {
  WriteManifest(env, folder);
  BuildDatabase(engine, folder + "Halvora.mdb", {"halvora_3006.sql"})->Close();
  BuildDatabase(engine, folder + "HalvDta.mdb", {"halvdta_3006.sql"})->Close();
  BuildDatabase(engine, folder + "Upg.mdb", {"upg_3006.sql"})->Close();
  BuildDatabase(engine, folder + "UpgD.mdb", {"upgd_3006.sql"})->Close();
  PutFile(env, folder + "Novinky.rtf", NewsDocument(kNewVersion));

  const std::string halv_dir = folder + "HalvDir\\";
  for (const char* library :
       {"KvGrid.dll", "KvPdf.dll", "Lib\\KvTlac.dll", "Lib\\KvCommunicator.dll", "LibNet\\KvNet.dll"})
    PutFile(env, halv_dir + library, StandIn(library, kNewVersion));
  PutFile(env, halv_dir + "Lib\\Fonts\\KvCarKod.ttf", StandIn("Písmo čiarového kódu", kNewVersion));
  PutText(env, halv_dir + "LibNet\\KvNet.config",
          "<configuration><server>epz.example.sk</server><timeout>60</timeout></configuration>\r\n");

  const std::string reports = folder + "Templates\\Reports\\";
  PutFile(env, reports + "LS.rtf", ReportTemplate("Lekárska správa", kNewVersion));
  PutFile(env, reports + "PV.rtf", ReportTemplate("Poukaz na vyšetrenie", kNewVersion));
  PutFile(env, reports + "PN.rtf",
          ReportTemplate("Potvrdenie o dočasnej pracovnej neschopnosti", kNewVersion));
}

}  // namespace halv::mkdemo
