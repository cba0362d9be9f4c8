// The upgrade driver against recording steps: the order of its calls, what the window shows,
// the outcome on success and on each kind of failure.
#include <gtest/gtest.h>

#include <functional>

#include "app/main_program.h"
#include "app/recording_steps.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "ui/background_window.h"
#include "util/end_program.h"

namespace halv::app {
namespace {

using Calls = std::vector<std::string>;

constexpr const char* kMain = "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb";
constexpr const char* kData = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";

// Replaces only the program's own folder; the other calls go to the wrapped environment of the
// temporary root. The folder must match the place where Harness puts HalvXUpg.exe.
class StartedFrom : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

DbListEntry Entry(const std::string& file, int index, bool upgrade = true) {
  return {file, index, "3.0.0.6", upgrade, false, false};
}

// One run of the program in mode A over a temporary installation, with recording steps.
struct Harness {
  Harness() : env(root.Env()) {
    root.Put("drive_c/HalvUpg/HalvXUpg.exe", "payload");
    // The ini starts without ImportChecked, so a test can tell a finished run from a stopped one
    // by whether that line has appeared.
    root.Put("drive_c/KORVEN/Halvora/Halvora.ini", "[Database]\r\nLinkedDBPath=\r\n");
    script.databases = {Entry(kMain, 1), Entry(kData, 2)};
  }

  // The steps are created inside RunMain, once the window exists, so this is the place where the
  // script can take the address of the step label. Mode A asks no question at the start, which
  // means that the boxes a test finds come from the run itself.
  int Run() {
    return RunMain(state, env, shell, "/A", [&](UpgradeState& s, ui::BackgroundWindow& window) {
      script.description = &window.fraStep;
      return std::make_unique<RecordingSteps>(s, script);
    });
  }
  std::string Ini() { return root.Get("drive_c/KORVEN/Halvora/Halvora.ini"); }
  std::string Log() { return root.Get("drive_c/Upg.log"); }

  // Keep root before env: members are initialised in the order of their declaration, and env is
  // built from root.Env().
  testing::TempRoot root;
  StartedFrom env;
  testing::ScriptedShell shell;
  UpgradeState state;
  StepsScript script;
};

// The calls from the start up to the creation of the upgrader, which do not depend on the database
// list. The tests of early failures cut prefixes from it by count: 6 ends with ExtractPayload, 7
// with the manifest pass and 8 with SaveCommunicatorFiles. An entry added or moved among the first
// eight means adjusting those counts.
const Calls kDeployment = {
    "FindInstallFolder(true)",
    "BuildDbList",
    "PrepareSourceFolder",
    "DeleteMatchingFiles(C:\\KORVEN\\Halvora\\Temp\\Upg,db#.mdb,true)",
    "DeleteMatchingFiles(C:\\KORVEN\\Halvora\\Temp\\Upg,db##.mdb,true)",
    "ExtractPayload(C:\\KORVEN\\Halvora\\Temp\\Upg)",
    "CopyUpgradeFiles(,,,false)",
    "SaveCommunicatorFiles",
    "DeleteOldLibs",
    "CopyUpgraderToData(C:\\KORVEN\\Halvora\\Data\\Upg\\)",
    "CopyUpgradeFiles(RT,,,false)",
    "CopyHalvDir",
    "RestoreCommunicatorFiles",
    "NewUpgrader",
};

Calls Concat(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Upg(const std::string& file, int step, int index) {
  return "clsUpg.DoUpgrade(" + file + "," + std::to_string(step) + "," + std::to_string(index) + ",3.0.0.6," +
         (step == 1 ? "no label" : "label") + ")";
}

std::string Check(const std::string& file, int index) {
  return "clsUpg.CheckStructure(" + file + "," + std::to_string(index) + ")";
}

TEST(DriverTest, RunsEveryStepInOrderAndReportsSuccess) {
  Harness h;
  EXPECT_EQ(h.Run(), util::kExitDone);
  // The order goes step by step across the databases, not database by database: both structure
  // checks, step 1 for both, step 2 for both, then the version stamp, and step 3 only after it.
  EXPECT_EQ(h.script.calls,
            Concat(kDeployment, {Check(kMain, 1), Check(kData, 2), Upg(kMain, 1, 1), Upg(kData, 1, 2),
                                 Upg(kMain, 2, 1), Upg(kData, 2, 2), "StampVersions", Upg(kMain, 3, 1),
                                 Upg(kData, 3, 2), "CleanSourceFolder"}));
  // One caption is taken at each DoUpgrade call, so two databases and three steps give six. The
  // structure checks add none.
  EXPECT_EQ(h.script.descriptions, (Calls{"Nahrávanie dát " + std::string(kMain) + " (1 / 2)",
                                          "Nahrávanie dát " + std::string(kData) + " (2 / 2)",
                                          "Aktualizácia dát " + std::string(kMain) + " (1 / 2)",
                                          "Aktualizácia dát " + std::string(kData) + " (2 / 2)",
                                          "Defragmentácia " + std::string(kMain) + " (1 / 2)",
                                          "Defragmentácia " + std::string(kData) + " (2 / 2)"}));
  ASSERT_EQ(h.shell.boxes.size(), 1u);
  EXPECT_EQ(h.shell.boxes[0].text, "Upgrade produktu Halvora prebehol úspešne.");
  EXPECT_EQ(h.shell.boxes[0].title, "Halv Upgrade");
  EXPECT_EQ(h.shell.boxes[0].icon, ui::Icon::kInformation);
  EXPECT_EQ(h.Ini(), "[Database]\r\nLinkedDBPath=\r\nImportChecked=True\r\n");
  EXPECT_EQ(h.state.gsSourceDir, "C:\\KORVEN\\Halvora\\Temp\\Upg\\");
  EXPECT_EQ(h.shell.slept, std::chrono::milliseconds(500 + 2 * 50));

  // The assertion ends the test here if no window was recorded; the next line would otherwise
  // dereference nothing.
  ASSERT_TRUE(h.shell.last_seen);
  const ui::BackgroundWindow& w = *h.shell.last_seen;
  EXPECT_EQ(w.caption, "Upgrade Halvora verzia 3.0.6");
  EXPECT_EQ(w.lblTop.caption, "Upgrade Halvora verzia 3.0.6");
  for (const ui::Label& step : w.lblStep)
    EXPECT_EQ(step.fore_color, ui::kStepDone);
  EXPECT_FALSE(w.imgMark.visible);
  EXPECT_TRUE(w.gradient.painted);
  EXPECT_EQ(w.prgPart.tag, "100");
  EXPECT_EQ(w.rect, (ui::Rect{0, 0, 1024 * 15, 768 * 15}));
  // A raised error that the run survives leaves its text in this log, so an empty log shows that
  // no step failed unnoticed behind the success message.
  EXPECT_TRUE(h.Log().empty());
}

// With no entries there is nothing to check or migrate, yet the upgrader is still created, the
// versions are stamped and the run counts as a success.
TEST(DriverTest, EmptyListPassesTheDatabaseStepsAtOnce) {
  Harness h;
  h.script.databases.clear();
  EXPECT_EQ(h.Run(), util::kExitDone);
  EXPECT_EQ(h.script.calls, Concat(kDeployment, {"StampVersions", "CleanSourceFolder"}));
  EXPECT_NE(h.Ini().find("ImportChecked=True"), std::string::npos);
}

// An entry with bUpgrade false gets neither a structure check nor a step, but it keeps its place
// in the count: the second database is still shown as "(2 / 2)", not "(1 / 1)".
TEST(DriverTest, EntryNotToUpgradeIsNumberedButNotCalled) {
  Harness h;
  h.script.databases = {Entry(kMain, 1, false), Entry(kData, 2)};
  EXPECT_EQ(h.Run(), util::kExitDone);
  EXPECT_EQ(h.script.calls, Concat(kDeployment, {Check(kData, 2), Upg(kData, 1, 2), Upg(kData, 2, 2),
                                                 "StampVersions", Upg(kData, 3, 2), "CleanSourceFolder"}));
  EXPECT_EQ(h.script.descriptions.back(), "Defragmentácia " + std::string(kData) + " (2 / 2)");
}

TEST(DriverTest, FailedDatabaseShowsTheSummaryAndStopsEverythingAfterIt) {
  // The tail holds the calls expected after kDeployment and ends with the one that fails. In the
  // step 3 case it includes StampVersions, since the stamp comes before that step.
  struct Case {
    const char* what;
    std::string file;
    int step;  // 0: its structure check finds a conflict
    Calls tail;
  } cases[] = {
      {"first database, step 1", kMain, 1, {Check(kMain, 1), Check(kData, 2), Upg(kMain, 1, 1)}},
      // Every database is checked first: none is migrated.
      {"a conflict in the last database", kData, 0, {Check(kMain, 1), Check(kData, 2)}},
      {"last database, step 3",
       kData,
       3,
       {Check(kMain, 1), Check(kData, 2), Upg(kMain, 1, 1), Upg(kData, 1, 2), Upg(kMain, 2, 1),
        Upg(kData, 2, 2), "StampVersions", Upg(kMain, 3, 1), Upg(kData, 3, 2)}},
  };
  for (const Case& c : cases) {
    Harness t;
    // Step 0 is no real step number; it selects the conflict set that CheckStructure reads. Other
    // numbers script a false answer for exactly that file and step, while the remaining steps keep
    // answering true.
    if (c.step == 0)
      t.script.conflicts.insert(c.file);
    else
      t.script.answers[{c.file, c.step}] = false;
    bool summary_seen = false;
    // After a failed database the program waits with its summary on the window, so the test has to
    // act as the user from the idle hook. The text is read before Esc is sent, while the window is
    // still shown. The scripted error log ends with a line break, which the expected text does not
    // have.
    t.shell.on_idle = [&] {
      summary_seen =
          t.shell.shown->rtbInfo.Text() == "Pri upgrade sa vyskytli tieto chyby:\r\nUpgrade databázy: chyba";
      t.shell.shown->KeyDown(ui::kKeyEscape, 0);  // the user closes the window
    };
    // Closing with Esc must give the failure code here, although abort_exit_code starts as
    // kExitNotDone: by now the run has changed the installation.
    EXPECT_EQ(t.Run(), util::kExitFailed) << c.what;
    EXPECT_EQ(t.script.calls, Concat(kDeployment, c.tail)) << c.what;
    EXPECT_TRUE(summary_seen) << c.what;
    EXPECT_TRUE(t.shell.boxes.empty()) << c.what;
    // The flag must be missing even in the step 3 case, where StampVersions has already been
    // called; the stamp alone does not mark the upgrade as finished.
    EXPECT_EQ(t.Ini().find("ImportChecked"), std::string::npos) << c.what;
  }
}

// A false answer from the manifest pass must stop the run before SaveCommunicatorFiles and
// DeleteOldLibs, so that the old libraries stay in place.
TEST(DriverTest, ManifestPassThatFailsEndsTheRunBeforeTheOldLibrariesGo) {
  Harness h;
  h.script.manifest_result = false;
  // No user closes the window here: the program ends by itself because the window is gone.
  EXPECT_EQ(h.Run(), util::kExitFailed);
  // Seven entries reach up to and including the manifest pass, "CopyUpgradeFiles(,,,false)".
  EXPECT_EQ(h.script.calls, Calls(kDeployment.begin(), kDeployment.begin() + 7));
  EXPECT_TRUE(h.shell.boxes.empty());
}

// Covers the two points where going on would remove files without a replacement: an unpacking that
// answers false or raises, and communicator files that could not be set aside. A raising call is
// recorded before it throws, so the expected lists include it. The unpacking cases expect no box
// from the driver, the other one expects its message.
TEST(DriverTest, DeploymentThatCannotGoOnSafelyEndsTheRunAsFailed) {
  const Calls up_to_extraction(kDeployment.begin(), kDeployment.begin() + 6);
  const Calls up_to_saving(kDeployment.begin(), kDeployment.begin() + 8);
  // The end of the first line, "zlyhalo SaveCommunicatorFiles", is the text of the error that
  // StepsScript::Call raises; the rest comes from the program.
  const std::string not_saved =
      "Súbory komunikátora sa nepodarilo odložiť: zlyhalo SaveCommunicatorFiles\r\n\r\nStaré knižnice "
      "zostali na mieste. Upgrade bol neúspešný a treba ho zopakovať.";
  struct Case {
    const char* what;
    std::function<void(StepsScript&)> script;
    Calls calls;
    std::vector<std::string> boxes;
  } cases[] = {
      {"the payload did not unpack", [](StepsScript& s) { s.extracted = false; }, up_to_extraction, {}},
      {"the extraction raised",
       [](StepsScript& s) { s.failing_call = "ExtractPayload"; },
       up_to_extraction,
       {}},
      {"the communicator files cannot be set aside",
       [](StepsScript& s) { s.failing_call = "SaveCommunicatorFiles"; },
       up_to_saving,
       {not_saved}},
  };
  for (const Case& c : cases) {
    Harness h;
    c.script(h.script);
    EXPECT_EQ(h.Run(), util::kExitFailed) << c.what;
    EXPECT_EQ(h.script.calls, c.calls) << c.what;
    // The whole list is compared, so an additional box fails the test just as a missing one does.
    std::vector<std::string> boxes;
    for (const auto& box : h.shell.boxes)
      boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes) << c.what;
    EXPECT_EQ(h.Ini().find("ImportChecked"), std::string::npos) << c.what;
  }
}

// The pass answers true but reports one file not copied. That does not shorten the run or change
// its closing message; it shows only in the exit code.
TEST(DriverTest, FileTheManifestPassCouldNotCopyEndsTheFinishedRunAsFailed) {
  Harness h;
  h.script.manifest_not_copied = 1;
  EXPECT_EQ(h.Run(), util::kExitFailed);
  EXPECT_EQ(h.script.calls,
            Concat(kDeployment, {Check(kMain, 1), Check(kData, 2), Upg(kMain, 1, 1), Upg(kData, 1, 2),
                                 Upg(kMain, 2, 1), Upg(kData, 2, 2), "StampVersions", Upg(kMain, 3, 1),
                                 Upg(kData, 3, 2), "CleanSourceFolder"}));
  // The copy's own boxes said what failed; the rest of the run shows as it always does.
  ASSERT_EQ(h.shell.boxes.size(), 1u);
  EXPECT_EQ(h.shell.boxes[0].text, "Upgrade produktu Halvora prebehol úspešne.");
}

// The prefixes are chosen to hit one call each. The first ends in ",1" and so matches step 1 of
// the main database but not steps 2 and 3; the second has a comma straight after the bracket and
// so matches the manifest pass but not "CopyUpgradeFiles(RT,".
TEST(DriverTest, FailingStatementIsLoggedAndTheRunGoesOn) {
  struct Case {
    const char* failing;
    int exit_code;
  } cases[] = {
      {"clsUpg.DoUpgrade(C:\\KORVEN\\Halvora\\Data\\Halvora.mdb,1", util::kExitDone},  // counts as true
      {"CopyUpgradeFiles(,", util::kExitFailed},
  };
  for (const Case& c : cases) {
    Harness t;
    t.script.failing_call = c.failing;
    EXPECT_EQ(t.Run(), c.exit_code) << c.failing;
    // The search text stops where the prefix stops, while the logged message goes on with the full
    // call, so find is used instead of a comparison of the whole log.
    EXPECT_NE(t.Log().find(" ... zlyhalo " + std::string(c.failing)), std::string::npos) << t.Log();
  }
}

// The upgrader can be missing in two ways, by a raised error or by a null pointer, and both must
// end alike. kDeployment closes with NewUpgrader, so equality with it proves that no check, step,
// stamp or cleaning followed.
TEST(DriverTest, WithoutTheUpgraderTheRunFailsBeforeAnyStampOrSuccess) {
  for (bool raises : {true, false}) {
    Harness h;
    if (raises) {
      h.script.failing_call = "NewUpgrader";
    } else {
      h.script.no_upgrader = true;
    }
    bool summary_seen = false;
    h.shell.on_idle = [&] {
      summary_seen = h.shell.shown->rtbInfo.Text().rfind("Pri upgrade sa vyskytli tieto chyby:", 0) == 0;
      h.shell.shown->KeyDown(ui::kKeyEscape, 0);
    };
    EXPECT_EQ(h.Run(), util::kExitFailed);
    EXPECT_EQ(h.script.calls, kDeployment);
    EXPECT_TRUE(summary_seen);
    EXPECT_EQ(h.Ini().find("ImportChecked"), std::string::npos);
  }
}

// The file is put in the source folder before the run because the recording ExtractPayload unpacks
// nothing, and the recording preparation and deletion steps leave it there.
TEST(DriverTest, NewsOfThePayloadFillsThePanel) {
  Harness h;
  h.root.Put("drive_c/KORVEN/Halvora/Temp/Upg/Novinky.rtf",
             "{\\rtf1\\ansi\\ansicpg1250 Novinky vo verzii 3.0.6\\par}");
  EXPECT_EQ(h.Run(), util::kExitDone);
  EXPECT_NE(h.shell.last_seen->rtbInfo.Text().find("Novinky vo verzii 3.0.6"), std::string::npos);
}

TEST(DriverTest, WithoutNewsThePanelStaysEmpty) {
  Harness h;
  EXPECT_EQ(h.Run(), util::kExitDone);
  EXPECT_EQ(h.shell.last_seen->rtbInfo.Text(), "");
}

}  // namespace
}  // namespace halv::app
