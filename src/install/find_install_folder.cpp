#include "install/find_install_folder.h"

#include "platform/text.h"
#include "util/end_program.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::install {
namespace {

constexpr const char* kBrowseTitle = "Nájdite adresár s programom Halvora:";
constexpr const char* kNoData = "Zadaný adresár neobsahuje podadresár s dátami!";

// The Part's procedures go on with their next statement after a failing one.
template <typename Fn>
void Statement(Fn&& fn) {
  util::ResumeNext([](const Error&) {}, std::forward<Fn>(fn));
}

void ShowError(ui::Shell& shell, const std::string& text) {
  shell.MessageBox(text, ui::kProgramTitle, ui::Buttons::kOkOnly, ui::Icon::kCritical);
}

bool HasProgram(platform::Env& env, const std::string& folder) {
  return HasFiles(env, folder + "Halvora.exe");
}
bool HasData(platform::Env& env, const std::string& folder) {
  return HasFiles(env, folder + "data\\Halv*.mdb");
}

// Shows the folder selection window over the progress window with `folder` proposed.
void PrepareWindow(ui::SelDirWindow& window, const ui::BackgroundWindow& owner, const std::string& folder) {
  window.Form_Load();
  window.caption = owner.caption;
  window.lblDir.tag = folder;
  window.lblDir.caption = DisplayForm(folder);
}

}  // namespace

bool HasFiles(platform::Env& env, const std::string& path) {
  bool found = false;
  Statement([&] {
    std::string name;
    const std::string folder = util::DirOfFile(env, path, false, name);
    found = !env.ListFiles(folder == path ? "." : folder, name).empty();
  });
  return found;
}

std::string DisplayForm(const std::string& folder) {
  return util::ReplaceText(util::ReplaceText(folder, "\\", "\\ "), "\\ \\ ", "\\\\");
}

std::string BrowseFolder(ui::Shell& shell, const std::string& title) {
  return shell.BrowseForFolder(title);
}

namespace {

// Browses until the user picks a folder with the program and its data ("" on cancel); the two
// browse loops differ only in the message for a folder without the program.
std::string BrowseUntilValid(platform::Env& env, ui::Shell& shell, const std::string& no_program) {
  for (;;) {
    std::string folder;
    Statement([&] { folder = BrowseFolder(shell, kBrowseTitle); });
    if (folder.empty())
      return "";
    folder = util::EnsureBackslash(folder);
    if (!HasProgram(env, folder)) {
      ShowError(shell, no_program);
    } else if (!HasData(env, folder)) {
      ShowError(shell, kNoData);
    } else {
      return folder;
    }
  }
}

}  // namespace

bool BrowseForDir(ui::SelDirWindow& window, platform::Env& env, ui::Shell& shell) {
  const std::string accepted = BrowseUntilValid(env, shell, "Zadaný adresár neobsahuje potrebné súbory!");
  if (!accepted.empty())
    window.lblDir.tag = accepted;
  window.lblDir.caption = DisplayForm(window.lblDir.tag);
  return !accepted.empty();
}

void FindInstallFolder(bool use_command_line_folder, UpgradeState& state, platform::Env& env,
                       ui::Shell& shell, const ui::BackgroundWindow& owner) {
  const std::string command_folder = use_command_line_folder ? state.gsCmdDir : "";
  std::vector<std::string> candidates;
  if (!command_folder.empty())
    candidates.push_back(command_folder);
  candidates.push_back("C:\\KORVEN\\Halvora\\");
  candidates.push_back("C:\\Program Files\\Halvora\\");
  std::string found;
  for (const std::string& candidate : candidates) {
    if (HasProgram(env, candidate)) {
      found = candidate;
      break;
    }
  }

  std::string result;
  if (!found.empty()) {
    ui::SelDirWindow window(shell);
    PrepareWindow(window, owner, found);
    window.on_browse = [&] { return BrowseForDir(window, env, shell); };
    const bool countdown_only = state.gsRunMode.find('X') != std::string::npos;
    if (countdown_only) {
      // Only the countdown strip shows, and every way out of the window goes on.
      window.Frame1.top = window.Frame2.top;
      window.frame2_visible = false;
      window.rect.height = window.Frame1.top + window.Frame1.height + 550;
    }
    Statement([&] { shell.ShowModal(window); });
    if (countdown_only) {
      result = found;
    } else if (window.Action == 1) {
      result = window.lblDir.tag;
    }
  } else {
    result = BrowseUntilValid(env, shell, "Zadaný adresár neobsahuje program Halvora!");
  }

  if (result.empty()) {
    ShowError(shell, "Upgrade bol neúspešný a treba ho zopakovať.");
    util::EndProgram(util::kExitNotDone);
  }
  state.gsTargetDir = result;
}

}  // namespace halv::install
