/*
 * Copies a set of upgrade files into the installation while showing a caption and a progress bar,
 * and supplies helpers that list files and create folder paths. CopyUpgradeFiles turns its mode
 * into a Pass, taking the entries from the manifest for an empty mode and from a filtered folder
 * listing for "RT" and "DIR=". CopyEntries then works through the Pass and goes on after a failed
 * file. A result of true therefore means that the pass ran to its end, while not_copied tells how
 * many files failed.
 */
#include "deploy/manifest_copy.h"

#include <vector>

#include "deploy/ignore_errors.h"
#include "deploy/manifest.h"
#include "platform/error.h"
#include "platform/text.h"
#include "ui/progress_bar.h"
#include "util/like.h"
#include "util/log.h"
#include "util/strings.h"

namespace halv::deploy {
namespace {

constexpr const char* kFailedCopy = "Chyba pri kopírovaní súboru: ";
constexpr const char* kRepeat = "\r\n\r\nUpgrade bol neúspešný a treba ho zopakovať.";

// A pass as the copy loop needs it, once its entries are gathered.
struct Pass {
  // Entry names are appended without a separator, so this has to end in a backslash.
  std::string source_folder;
  std::string folder_part;  // in the caption before each name
  std::vector<CopyEntry> entries;
};

// The matching normal files of a folder, by name; errors leave out what they hit.
std::vector<std::string> MatchingFiles(platform::Env& env, const std::string& folder_path,
                                       const std::string& pattern) {
  std::vector<std::string> names;
  const std::string folder = util::StripBackslash(folder_path);
  // An empty or missing folder gives an empty list and no error.
  if (folder.empty() || !(env.FileExists(folder) || env.FolderExists(folder)))
    return names;
  for (const std::string& name : env.ListFiles(folder, "*.*")) {
    IgnoreErrors([&] {
      if (util::Like(name, pattern))
        names.push_back(name);
    });
  }
  return names;
}

// The entries of a listing pass: the names of `source_folder` that match `pattern`, less those
// of the keep list that the target folder already holds.
std::vector<CopyEntry> ListedEntries(platform::Env& env, const std::string& source_folder,
                                     const std::string& pattern, const std::string& keep_list,
                                     const std::string& target_folder) {
  std::vector<CopyEntry> entries;
  for (const std::string& name : MatchingFiles(env, source_folder, "*.*")) {
    IgnoreErrors([&] {
      if (!util::Like(name, pattern))
        return;
      // Every name of the list stands between the ";" put in front and the ";" after it.
      if (!keep_list.empty() && util::Like(";" + keep_list, "*;" + name + ";*") &&
          env.FileExists(target_folder + name)) {
        // The keep list "a.rpt;b.rpt;" becomes ";a.rpt;b.rpt;", in which "*;b.rpt;*" finds b.rpt.
        // The last name needs its closing ";" too, or it does not count as listed.
        return;
      }
      entries.push_back({name, target_folder, false});
    });
  }
  return entries;
}

// The mode's text after "DIR=", counted in characters.
std::string AfterDirSwitch(const std::string& mode) {
  // "dir=Docs\Sk" gives "Docs\Sk": the caller upper-cases the mode just to recognise it and passes
  // the original here, so the folder keeps its letter case. substr needs at least four characters,
  // which the match with "DIR=?*" has ensured.
  const std::u32string chars = text::ToUtf32(mode);
  return text::ToUtf8(chars.substr(4));
}

// With quiet set the message is dropped, but the file still counts in not_copied.
void Report(const Error& e, bool quiet, ui::Shell& shell) {
  if (!quiet) {
    shell.MessageBox(kFailedCopy + e.Description() + kRepeat, ui::kProgramTitle, ui::Buttons::kOkOnly,
                     ui::Icon::kCritical);
  }
}

// Copies the entries of a pass; returns how many of them were not copied.
int CopyEntries(const Pass& pass, bool quiet, platform::Env& env, ui::Shell& shell,
                ui::BackgroundWindow& window) {
  const auto report = [&](const Error& e) { Report(e, quiet, shell); };
  // A failure in the caption, the bar or the event handling is reported like a copy error, but it
  // neither stops the loop nor counts as a file not copied.
  const auto statement = [&](auto&& fn) { util::ResumeNext(report, fn); };
  const auto progress = [&](int percent) {
    statement([&] {
      ui::DrawProgressBar(percent, window.prgPart, &window.lblStep1, &window.lblStep2, kCopyProgressText,
                          shell.GetScreen().twips_per_pixel_x, shell);
    });
    statement([&] { shell.DoEvents(); });
  };

  const int count = static_cast<int>(pass.entries.size());
  int not_copied = 0;
  progress(0);
  for (int n = 1; n <= count; ++n) {
    const CopyEntry& entry = pass.entries[static_cast<std::size_t>(n - 1)];
    statement([&] {
      window.fraStep.caption = "Kopírujem " + pass.folder_part + entry.source_name + "  (" +
                               std::to_string(n) + " / " + std::to_string(count) + ")";
    });
    statement([&] { shell.DoEvents(); });
    const std::string target = util::EnsureBackslash(entry.target_folder) + entry.source_name;
    const bool copied = util::ResumeNext(report, [&] {
      // Without a folder the target would be the root of the current drive.
      if (entry.target_folder.empty()) {
        throw Error(kErrBadFileName, "Súbor " + entry.source_name + " (položka " + std::to_string(n) + " v " +
                                         kManifestName + ") nemá cieľový priečinok.");
      }
      // This return ends the lambda normally, so a file that is kept counts as copied.
      if (entry.keep_existing && env.FileExists(target))
        return;
      env.CopyFile(pass.source_folder + entry.source_name, target, false);
    });
    not_copied += copied ? 0 : 1;
    // The bar moves on after a failed file as well.
    progress(ui::CalcPercent(n, count));
  }
  progress(100);
  return not_copied;
}

}  // namespace

bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern, const std::string& keep_list,
                      bool quiet, const UpgradeState& state, platform::Env& env, ui::Shell& shell,
                      ui::BackgroundWindow& window, int* not_copied) {
  // Cleared before the early exits. It is also 0 when the function returns false, so a caller has
  // to check both results.
  if (not_copied != nullptr)
    *not_copied = 0;
  IgnoreErrors([&] { env.CreateFolder(util::EnsureBackslash(state.gsTargetDir) + "Udzs"); });

  Pass pass;
  const std::string upper = text::ToUpper(mode);
  if (upper.empty()) {
    pass.source_folder = state.gsSourceDir;
    std::string system_folder;
    // On failure the name stays empty and "%SystemFolder%" expands to nothing. An entry with that
    // target alone then has no folder, and CopyEntries reports it.
    IgnoreErrors([&] { system_folder = GetSystemFolder(env); });
    if (!util::ResumeNext(
            [&](const Error& e) { Report(e, quiet, shell); },
            [&] { pass.entries = ReadManifest(env, state.gsSourceDir, state.gsTargetDir, system_folder); })) {
      return false;
    }
  } else if (upper == "RT") {
    // The templates change place: they come from "Templates\Reports\" of the payload and go to
    // "Reports\Template\" of the installation. gsTargetDir is joined without a separator here and
    // below, so it has to end in a backslash.
    pass.source_folder = util::EnsureBackslash(state.gsSourceDir) + "Templates\\Reports\\";
    pass.folder_part = "Reports\\Template\\";
    pass.entries =
        ListedEntries(env, pass.source_folder, "*.*", keep_list, state.gsTargetDir + pass.folder_part);
  } else if (util::Like(upper, "DIR=?*")) {
    // The same relative path is used below the payload and below the installation.
    pass.folder_part = util::EnsureBackslash(AfterDirSwitch(mode));
    pass.source_folder = util::EnsureBackslash(state.gsSourceDir) + pass.folder_part;
    // The path may have several levels, and this makes those that are missing. Failure ends the
    // pass without a message box.
    if (!EnsureFolderPath(env, state.gsTargetDir, pass.folder_part))
      return false;
    pass.entries = ListedEntries(env, pass.source_folder, pattern.empty() ? "*.*" : pattern, keep_list,
                                 state.gsTargetDir + pass.folder_part);
  }
  // A mode that none of the branches recognises also ends here, with true and nothing copied.
  if (pass.entries.empty())
    return true;

  // In a manifest pass folder_part is empty and this names the installation folder itself.
  // CopyEntries creates no folders, so the other target folders of the manifest have to exist
  // already.
  IgnoreErrors([&] { env.CreateFolder(state.gsTargetDir + pass.folder_part); });
  const int failed = CopyEntries(pass, quiet, env, shell, window);
  if (not_copied != nullptr)
    *not_copied = failed;
  return true;
}

std::string ListFolderFiles(platform::Env& env, const std::string& folder, const std::string& pattern,
                            const std::string& separator, bool names_only) {
  std::string result;
  // The result grows in place, so a failure partway returns the names joined until then.
  IgnoreErrors([&] {
    const std::string prefix = names_only ? "" : util::StripBackslash(folder) + "\\";
    for (const std::string& name : MatchingFiles(env, folder, pattern)) {
      if (!result.empty())
        result += separator;
      result += prefix + name;
    }
  });
  return result;
}

bool EnsureFolderPath(platform::Env& env, const std::string& base, const std::string& relative) {
  if (!base.empty()) {
    const std::string stripped = util::StripBackslash(base);
    if (!env.FolderExists(stripped) && !env.FileExists(stripped))
      return false;
  }
  // A failure is logged and becomes false; the folders made before it stay.
  return util::ResumeNext(
      [&](const Error& e) { util::WriteLog(env, "modFile.EnsureFolderPath: " + e.Description()); },
      [&] {
        std::string path = base;
        std::string rest = relative;
        while (!rest.empty()) {
          const std::string piece = util::GetToken(rest, "\\");
          // Doubled or trailing backslashes give empty pieces, which are skipped: "Docs\\Sk\"
          // below "C:\H\" makes "C:\H\Docs" and then "C:\H\Docs\Sk".
          if (piece.empty())
            continue;
          path = util::EnsureBackslash(path) + piece;
          if (!env.FolderExists(path) && !env.FileExists(path))
            env.CreateFolder(path);
        }
      });
}

std::string GetSystemFolder(platform::Env& env) {
  return util::EnsureBackslash(env.SystemFolder());
}

}  // namespace halv::deploy
