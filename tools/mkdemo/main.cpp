// mkdemo PREFIX [--rows N] [--upgrader PATH | --windows BUILD_DIR] [--halvpack PATH]: writes, into
// an empty folder laid out as a Wine prefix, a Halvora installation of the old version and the
// distribution folder of an upgrade to the new one, and prints what it made. With --windows, the
// distribution carries the Windows programs of that build, to be run under Wine. Exit codes: 0 made; 2 the
// demo could not be made (the reason on stderr); command line errors exit with CLI11's codes.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>

#include "dao/convert.h"
#include "dao/engine.h"
#include "mkdemo/database_builder.h"
#include "mkdemo/demo_layout.h"
#include "mkdemo/distribution.h"
#include "mkdemo/installation.h"
#include "mkdemo/payload.h"

namespace fs = std::filesystem;

namespace {

// The payload's source folder stays in the prefix, beside the drives, for whoever wants to
// see or change what HalvXUpg.exe carries and pack it again.
constexpr const char* kPayloadFolder = "payload";

// Where a Windows build (scripts/build-windows.sh) puts the two programs of the distribution.
constexpr const char* kWindowsUpgrader = "src/app/HalvUpgr.exe";
constexpr const char* kWindowsExtractor = "tools/bin/halvsfx.exe";

void PrepareFolder(const fs::path& prefix) {
  if (fs::exists(prefix) && !(fs::is_directory(prefix) && fs::is_empty(prefix)))
    throw std::runtime_error("Priečinok " + prefix.string() + " nie je prázdny.");
  fs::create_directories(prefix / "drive_c/windows/system32");
  fs::create_directories(prefix / kPayloadFolder);
}

void RequireFile(const fs::path& path, const std::string& option) {
  if (!fs::is_regular_file(path))
    throw std::runtime_error("Súbor " + path.string() + " sa nenašiel; zadajte ho cez " + option + ".");
}

void PrintDatabase(halv::dao::DBEngine& engine, const std::string& relative) {
  std::cout << "    " << relative << ":";
  const char* separator = " ";
  for (const auto& [table, rows] :
       halv::mkdemo::TableRowCounts(engine, halv::mkdemo::kInstallFolder + relative)) {
    std::cout << separator << table << " " << rows;
    separator = ", ";
  }
  std::cout << "\n";
}

void PrintSummary(halv::dao::DBEngine& engine, const fs::path& prefix, bool for_windows) {
  using namespace halv::mkdemo;
  std::cout << "Ukážka v " << prefix.string() << " (WINEPREFIX):\n"
            << "  " << kInstallFolder << "  Halvora " << kOldVersion << ", databázy v štruktúre "
            << kOldDbVersion << "\n";
  PrintDatabase(engine, "Data\\Halvora.mdb");
  PrintDatabase(engine, "Data\\HalvDta.mdb");
  const auto payload_size = fs::file_size(prefix / "drive_c/HalvUpg/HalvXUpg.exe");
  std::cout << "  " << kDistributionFolder << "  HalvUpgr.exe a HalvXUpg.exe (upgrade na " << kNewVersion
            << ", " << (payload_size + 1023) / 1024 << " kB)\n"
            << "  " << kPayloadFolder << "/  obsah HalvXUpg.exe: Upg.ini, nové súbory, šablóny Halvora.mdb a "
            << "HalvDta.mdb, Upg.mdb, UpgD.mdb, Novinky.rtf, HalvDir, Templates\\Reports\n"
            << "Upgrade:  WINEPREFIX=" << prefix.string() << " "
            << (for_windows ? std::string("wine 'C:\\HalvUpg\\HalvUpgr.exe'")
                            : (prefix / "drive_c/HalvUpg/HalvUpgr.exe").string())
            << " /A /X\n";
}

// What an upgrade left: rows per table, the version stamps, the backups and the settings, so that
// a run can be compared with the state before it.
void PrintReport(halv::platform::Env& env, halv::dao::DBEngine& engine) {
  using namespace halv::mkdemo;
  for (const char* name : {"Halvora.mdb", "HalvDta.mdb", "Zaloha_Halvora.mdb", "Zaloha_HalvDta.mdb"}) {
    const std::string relative = std::string("Data\\") + name;
    if (!env.FileExists(std::string(kInstallFolder) + relative)) {
      std::cout << "    " << relative << ": nie je\n";
      continue;
    }
    std::string version = "-";
    try {
      auto db = engine.OpenDatabase(std::string(kInstallFolder) + relative);
      version = halv::dao::ToText(db->Properties().Item("HalvDbVer").Value());
      db->Close();
    } catch (const std::exception&) {
      // No stamp yet.
    }
    PrintDatabase(engine, relative);
    std::cout << "      HalvDbVer " << version << "\n";
  }
  std::cout << "    ImportChecked="
            << env.GetProfileString("Database", "ImportChecked", "", 2047,
                                    std::string(kInstallFolder) + "Halvora.ini")
            << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Vytvorí ukážkovú inštaláciu programu Halvora a upgrade k nej v prázdnom priečinku Wine.",
               "mkdemo");
  fs::path prefix;
  long visits = 4000;
  fs::path upgrader = HALV_UPGRADER;
  fs::path halvpack = HALV_HALVPACK;
  app.add_option("PREFIX", prefix, "Prázdny (alebo nový) priečinok; C: bude jeho drive_c")->required();
  app.add_option(
         "--rows", visits,
         "Počet návštev v HalvDta.mdb; pacientov je štvrtina, výkonov dvojnásobok, prihlásení polovica")
      ->check(CLI::Range(1L, 10000000L));
  CLI::Option* upgrader_option =
      app.add_option("--upgrader", upgrader, "Program upgradu, ktorý dostane C:\\HalvUpg\\HalvUpgr.exe");
  fs::path windows_build;
  app.add_option("--windows", windows_build,
                 "Priečinok zostavenia pre Windows: C:\\HalvUpg dostane jeho HalvUpgr.exe a HalvXUpg.exe "
                 "zbalený na jeho halvsfx.exe")
      ->excludes(upgrader_option);
  app.add_option("--halvpack", halvpack, "Program halvpack, ktorý zbalí HalvXUpg.exe");
  bool report = false;
  app.add_flag("--report", report, "Nič nevytvára: vypíše stav existujúcej ukážky (riadky, verzie, zálohy)");
  CLI11_PARSE(app, argc, argv);

  if (report) {
    try {
      auto env = halv::platform::NewHostEnv(fs::absolute(prefix));
      halv::dao::DBEngine engine(*env);
      PrintReport(*env, engine);
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "mkdemo: " << e.what() << "\n";
      return 2;
    }
  }

  try {
    prefix = fs::absolute(prefix).lexically_normal();
    fs::path windows_extractor;
    if (!windows_build.empty()) {
      upgrader = windows_build / kWindowsUpgrader;
      windows_extractor = fs::absolute(windows_build / kWindowsExtractor);
      RequireFile(windows_extractor, "--windows");
    }
    RequireFile(upgrader, windows_build.empty() ? "--upgrader" : "--windows");
    RequireFile(halvpack, "--halvpack");
    PrepareFolder(prefix);
    auto env = halv::platform::NewHostEnv(prefix);
    halv::dao::DBEngine engine(*env);
    halv::mkdemo::WriteInstallation(*env, engine, visits);
    halv::mkdemo::WritePayload(*env, engine, env->WindowsPath(prefix / kPayloadFolder) + "\\");
    halv::mkdemo::WriteDistribution(*env, fs::absolute(upgrader), fs::absolute(halvpack),
                                    prefix / kPayloadFolder, windows_extractor);
    PrintSummary(engine, prefix, !windows_build.empty());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "mkdemo: " << e.what() << "\n";
    return 2;
  }
}
