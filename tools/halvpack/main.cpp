// halvpack SOURCE_DIR -o FILE [--sfx PATH | --windows PATH]: packs a payload folder into the
// self-extracting HalvXUpg.exe, for Linux onto halvsfx, for Windows onto halvsfx.exe of the
// Windows build. Exit codes: 0 written; 2 the payload could not be built (the reason on
// stderr); command line errors exit with CLI11's codes.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "halvpack/pack.h"
#include "halvpack/source_tree.h"
#include "halvpack/windows_program.h"

namespace fs = std::filesystem;

namespace {

// The self-extractor that lies beside this program.
fs::path SfxBesideMe() {
  std::error_code ec;
  const fs::path me = fs::read_symlink("/proc/self/exe", ec);
  return (ec ? fs::path(".") : me.parent_path()) / "halvsfx";
}

bool IsInside(const fs::path& path, const fs::path& folder) {
  const fs::path p = fs::weakly_canonical(fs::absolute(path));
  const fs::path f = fs::weakly_canonical(fs::absolute(folder));
  const auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return fi == f.end();
}

}  // namespace

int main(int argc, char** argv) {
  // Names are taken from the file system as UTF-8 and stored in the zip as such.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  CLI::App app("Zbalí priečinok s novými súbormi upgradu do samorozbaľovacieho HalvXUpg.exe.", "halvpack");
  fs::path source;
  fs::path output;
  fs::path sfx;
  fs::path windows;
  app.add_option("SOURCE_DIR", source, "Priečinok, ktorého súbory a podpriečinky balík ponesie")->required();
  app.add_option("-o,--output", output, "Výsledný súbor (HalvXUpg.exe)")->required();
  CLI::Option* linux_sfx =
      app.add_option("--sfx", sfx, "Samorozbaľovací program halvsfx (inak ten vedľa halvpack)");
  app.add_option("--windows", windows, "Samorozbaľovací program halvsfx.exe pre Windows")
      ->excludes(linux_sfx);
  CLI11_PARSE(app, argc, argv);

  try {
    const bool for_windows = !windows.empty();
    if (for_windows)
      sfx = windows;
    else if (sfx.empty())
      sfx = SfxBesideMe();
    if (!fs::is_regular_file(sfx))
      throw std::runtime_error("Samorozbaľovací program " + sfx.string() + " sa nenašiel; zadajte ho cez " +
                               (for_windows ? "--windows." : "--sfx."));
    if (halv::pack::IsWindowsProgram(sfx) != for_windows)
      throw std::runtime_error("Samorozbaľovací program " + sfx.string() +
                               (for_windows ? " nie je program pre Windows."
                                            : " je program pre Windows; zadajte ho cez --windows."));
    if (IsInside(output, source))
      throw std::runtime_error("Výsledný súbor " + output.string() + " nesmie ležať v zdrojovom priečinku.");
    halv::pack::WritePayload(sfx, halv::pack::ListSourceTree(source), output);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "halvpack: " << e.what() << "\n";
    return 2;
  }
}
