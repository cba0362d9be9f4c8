#include "halvpack/run.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "halvpack/host.h"
#include "halvpack/pack.h"
#include "halvpack/source_tree.h"
#include "halvpack/windows_program.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

bool IsInside(const fs::path& path, const fs::path& folder) {
  const fs::path p = fs::weakly_canonical(fs::absolute(path));
  const fs::path f = fs::weakly_canonical(fs::absolute(folder));
  const auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return fi == f.end();
}

}  // namespace

int Run(const std::vector<std::string>& arguments, const NativeExtractor& native) {
  CLI::App app("Zbalí priečinok s novými súbormi upgradu do samorozbaľovacieho HalvXUpg.exe.", "halvpack");
  // Taken as text and turned into paths from UTF-8 here: CLI11 would read them in the ANSI code
  // page on Windows.
  std::string source_text;
  std::string output_text;
  std::string sfx_text;
  std::string windows_text;
  app.add_option("SOURCE_DIR", source_text, "Priečinok, ktorého súbory a podpriečinky balík ponesie")
      ->required();
  app.add_option("-o,--output", output_text, "Výsledný súbor (HalvXUpg.exe)")->required();
  CLI::Option* native_sfx =
      app.add_option("--sfx", sfx_text, "Samorozbaľovací program halvsfx (inak ten vedľa halvpack)");
  app.add_option("--windows", windows_text, "Samorozbaľovací program halvsfx.exe pre Windows")
      ->excludes(native_sfx);
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  try {
    const fs::path source = FromUtf8(source_text);
    const fs::path output = FromUtf8(output_text);
    const bool for_windows = !windows_text.empty();
    const fs::path sfx = for_windows         ? FromUtf8(windows_text)
                         : !sfx_text.empty() ? FromUtf8(sfx_text)
                                             : native.beside;
    const bool want_windows = for_windows || native.windows;
    if (!fs::is_regular_file(sfx))
      throw std::runtime_error("Samorozbaľovací program " + Utf8(sfx) + " sa nenašiel; zadajte ho cez " +
                               (for_windows ? "--windows." : "--sfx."));
    if (IsWindowsProgram(sfx) != want_windows)
      throw std::runtime_error("Samorozbaľovací program " + Utf8(sfx) +
                               (want_windows ? " nie je program pre Windows."
                                             : " je program pre Windows; zadajte ho cez --windows."));
    if (IsInside(output, source))
      throw std::runtime_error("Výsledný súbor " + Utf8(output) + " nesmie ležať v zdrojovom priečinku.");
    WritePayload(sfx, ListSourceTree(source), output);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "halvpack: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace halv::pack
