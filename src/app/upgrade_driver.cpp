// The upgrade proper, once the run mode is accepted: every statement runs under one handler
// that logs a failure and goes on with the next statement.

#include "app/frm_background.h"
#include "app/installation_lock.h"
#include "app/parse_command_line.h"
#include "platform/error.h"
#include "ui/gradient.h"
#include "ui/progress_bar.h"
#include "ui/rtf_reader.h"
#include "util/end_program.h"
#include "util/log.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::app {
namespace {

constexpr const char* kNotSaved = "Súbory komunikátora sa nepodarilo odložiť: ";
constexpr const char* kLibrariesKept =
    "\r\n\r\nStaré knižnice zostali na mieste. Upgrade bol neúspešný a treba ho zopakovať.";
constexpr const char* kLibrariesNotDeleted = "Staré knižnice sa nepodarilo celkom odstrániť: ";
constexpr const char* kHalvDirNotCopied = "Súbory programu sa nepodarilo celé skopírovať: ";
constexpr const char* kSettingNotWritten = "Do súboru Halvora.ini sa nepodarilo zapísať ImportChecked: ";
constexpr const char* kStepPrefix[] = {"", "Nahrávanie dát ", "Aktualizácia dát ", "Defragmentácia "};

Upgrader& Require(Upgrader* upgrader) {
  if (upgrader == nullptr)
    throw Error(91, "Objekt clsUpg nie je vytvorený.");
  return *upgrader;
}

}  // namespace

template <typename Fn>
void frmBackground::Statement(Fn&& fn) {
  util::ResumeNext([&](const Error& e) { util::WriteLog(env_, e.Description()); }, std::forward<Fn>(fn));
}

template <typename Fn>
void frmBackground::Statement(Fn&& fn, bool* incomplete, const char* shown) {
  util::ResumeNext(
      [&](const Error& e) {
        util::WriteLog(env_, e.Description());
        *incomplete = true;
        Statement([&] {
          shell_.MessageBox(shown + e.Description(), ui::kProgramTitle, ui::Buttons::kOkOnly,
                            ui::Icon::kCritical);
        });
      },
      std::forward<Fn>(fn));
}

void frmBackground::Run(UpgradeSteps& steps) {
  Statement([&] {
    window.lblTop.caption = "Upgrade Halvora verzia " + VersionText();
    window.caption = window.lblTop.caption;
  });
  Statement([&] { steps.FindInstallFolder(true); });
  Statement([&] { installation_lock_ = LockInstallation(env_, shell_, state_.gsTargetDir); });
  Statement([&] { steps.BuildDbList(); });
  Statement([&] {
    window.FullScreen(shell_.GetScreen());
    shell_.DoEvents();
  });
  Statement([&] {
    ui::PaintGradient(window, shell_);
    shell_.DoEvents();
  });
  Statement([&] {
    window.StartFileStep();
    shell_.DoEvents();
  });

  // From here on the installation may change: closing the window now leaves a failed upgrade.
  state_.abort_exit_code = util::kExitFailed;
  Statement([&] { steps.PrepareSourceFolder(); });
  Statement([&] { steps.DeleteMatchingFiles(state_.gsSourceDir, "db#.mdb", true); });
  Statement([&] { steps.DeleteMatchingFiles(state_.gsSourceDir, "db##.mdb", true); });
  bool extracted = false;
  Statement([&] {
    extracted = steps.ExtractPayload();
    shell_.DoEvents();
  });
  // Without this run's whole payload nothing may be replaced: the step has said why.
  if (!extracted) {
    Unload();
    return;
  }
  Statement([&] { state_.gsSourceDir = util::EnsureBackslash(state_.gsSourceDir); });
  bool manifest_done = false;
  int not_copied = 0;
  bool incomplete = false;  // a step of the file work failed: the run cannot end as done
  Statement([&] { manifest_done = steps.CopyUpgradeFiles("", "", "", false, not_copied); });
  if (!manifest_done) {
    Unload();
    return;
  }
  // The old libraries go only once the user's communicator files are safely aside.
  std::string not_saved;
  if (!util::ResumeNext([&](const Error& e) { not_saved = e.Description(); },
                        [&] { steps.SaveCommunicatorFiles(); })) {
    util::WriteLog(env_, not_saved);
    Statement([&] {
      shell_.MessageBox(kNotSaved + not_saved + kLibrariesKept, ui::kProgramTitle, ui::Buttons::kOkOnly,
                        ui::Icon::kCritical);
    });
    Unload();
    return;
  }
  Statement([&] { steps.DeleteOldLibs(); }, &incomplete, kLibrariesNotDeleted);
  Statement([&] { steps.CopyUpgraderToData(util::EnsureBackslash(state_.gsTargetDir) + "Data\\Upg\\"); },
            &incomplete, kHalvDirNotCopied);
  Statement([&] {
    const std::string news = state_.gsSourceDir + "Novinky.rtf";
    if (env_.FileExists(news))
      window.rtbInfo.document = ui::ReadRtf(env_.ReadFile(news));
    shell_.DoEvents();
  });
  Statement([&] {
    int templates_not_copied = 0;
    steps.CopyUpgradeFiles("RT", "", "", false, templates_not_copied);
    not_copied += templates_not_copied;
  });
  Statement([&] { steps.CopyHalvDir(); }, &incomplete, kHalvDirNotCopied);
  Statement([&] { steps.RestoreCommunicatorFiles(); });
  Statement([&] {
    window.PassToDatabaseSteps();
    shell_.DoEvents();
  });

  std::unique_ptr<Upgrader> upgrader;
  std::string no_upgrader;
  util::ResumeNext([&](const Error& e) { no_upgrader = e.Description(); },
                   [&] { upgrader = steps.NewUpgrader(); });
  if (!upgrader) {
    // Without the upgrader no database can be upgraded: that is a failed run, never a success
    // with old structures stamped as new.
    util::WriteLog(env_, no_upgrader);
    Statement([&] {
      window.rtbInfo.SetText("Pri upgrade sa vyskytli tieto chyby:\r\n" + no_upgrader + "\r\n");
      shell_.DoEvents();
    });
    return;
  }
  Statement([&] {
    upgrader->ProgBar = &window.prgPart;
    upgrader->InfoLabel1 = &window.lblStep1;
    upgrader->InfoLabel2 = &window.lblStep2;
    upgrader->DescLabel = &window.fraStep;
    window.fraStep.caption = "";
  });
  if (!RunDatabaseSteps(steps, upgrader.get()))
    return;

  Statement([&] {
    window.FinishSteps();
    shell_.DoEvents();
  });
  Statement([&] { shell_.Sleep(std::chrono::milliseconds(500)); });
  upgrader.reset();
  Statement(
      [&] {
        env_.WriteProfileString("Database", "ImportChecked", "True", state_.gsTargetDir + "Halvora.ini");
      },
      &incomplete, kSettingNotWritten);
  Statement([&] { steps.CleanSourceFolder(); });
  Statement([&] {
    shell_.MessageBox("Upgrade produktu Halvora prebehol úspešne.", ui::kProgramTitle, ui::Buttons::kOkOnly,
                      ui::Icon::kInformation);
  });
  // Each file that could not be copied or deleted, and each setting that could not be written,
  // was shown; an installer learns of it here.
  util::EndProgram(not_copied == 0 && !incomplete ? util::kExitDone : util::kExitFailed);
}

bool frmBackground::RunDatabaseSteps(UpgradeSteps& steps, Upgrader* upgrader) {
  bool answer = true;
  for (int step = 1; step <= 3; ++step) {
    Statement([&] {
      window.StartDatabaseStep(step);
      shell_.DoEvents();
    });
    if (step == 3) {
      Statement([&] {
        steps.StampVersions();
        shell_.DoEvents();
      });
    }
    Statement([&] { Require(upgrader).DescLabel = step == 1 ? nullptr : &window.fraStep; });
    const int n = state_.gDbCount();
    // Every database is checked against its template before the first is migrated: a conflict
    // in a later one must not leave the installation with one database new and another old.
    if (step == 1) {
      for (int j = 1; j <= n; ++j) {
        const DbListEntry entry = state_.gDbList[static_cast<std::size_t>(j - 1)];
        Statement([&] {
          if (entry.bUpgrade && !Require(upgrader).CheckStructure(entry.sFileName, entry.DbIndex))
            answer = false;
        });
      }
    }
    for (int j = 1; answer && j <= n; ++j) {
      const DbListEntry entry = state_.gDbList[static_cast<std::size_t>(j - 1)];
      Statement([&] {
        window.fraStep.caption =
            kStepPrefix[step] + entry.sFileName + " (" + std::to_string(j) + " / " + std::to_string(n) + ")";
        if (step == 3)
          shell_.DoEvents();
      });
      Statement([&] {
        bool recalculate = entry.bPrepocet;
        answer = entry.bUpgrade ? Require(upgrader).DoUpgrade(entry.sFileName, step, entry.DbIndex,
                                                              entry.sDbVer, recalculate)
                                : true;
        state_.gDbList[static_cast<std::size_t>(j - 1)].bPrepocet = recalculate;
      });
      if (step == 3) {
        Statement([&] {
          const int percent = ui::CalcPercent(j, n);
          ui::DrawProgressBar(percent, window.prgPart, &window.lblStep1, &window.lblStep2, "Defragmentácia",
                              shell_.GetScreen().twips_per_pixel_x, shell_);
          shell_.Sleep(std::chrono::milliseconds(50));
          shell_.DoEvents();
        });
      }
      if (!answer)
        break;
    }
    if (!answer) {
      Statement([&] {
        window.rtbInfo.SetText("Pri upgrade sa vyskytli tieto chyby:\r\n" + Require(upgrader).ErrorLog());
        shell_.DoEvents();
      });
      return false;
    }
  }
  return true;
}

}  // namespace halv::app
