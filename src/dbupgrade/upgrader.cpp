/*
 * Runs one numbered step of a database upgrade per DoUpgrade call: 1 moves the file to the new
 * structure, 2 hands an opened template to the update for the database kind, 3 compacts the file.
 * An error thrown inside a step is caught, becomes an entry of error_log_ and makes the result
 * false, so the code after it still runs and closes the template.
 */
#include <memory>

#include "dbupgrade/clsUpg.h"
#include "ui/progress_bar.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {
namespace {

// A reason ends without a line end; the entry adds one.
std::string WithoutTrailingLineEnds(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

}  // namespace

clsUpg::clsUpg(const UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine)
    : state_(state), env_(env), shell_(shell), engine_(engine) {}

// The controls are only let go of here, not deleted.
clsUpg::~clsUpg() {
  InfoLabel1 = nullptr;
  InfoLabel2 = nullptr;
  ProgBar = nullptr;
}

void clsUpg::ShowProgress(int percent, const std::string& caption) {
  // Without all three controls the call does nothing, DoEvents included.
  if (InfoLabel1 == nullptr || InfoLabel2 == nullptr || ProgBar == nullptr)
    return;
  ui::DrawProgressBar(percent, *ProgBar, InfoLabel1, InfoLabel2, caption,
                      shell_.GetScreen().twips_per_pixel_x, shell_);
  shell_.DoEvents();
}

bool clsUpg::DoUpgrade(const std::string& TrgFile, int StepNum, int DbIndex, const std::string& /*sDbVer*/,
                       bool& /*bPrepocet*/) {
  error_log_.clear();
  if (TrgFile.empty()) {
    error_log_ = "Nekorektne zadaný adresár s dátami.";
    return false;
  }
  bool result = true;
  const auto fail = [&](const std::string& reason) {
    error_log_ += "Upgrade databázy: " + reason + "\r\n";
    result = false;
  };
  const auto record = [&](const Error& e) { fail(e.Description()); };
  std::unique_ptr<dao::Database> templ;
  const auto close_template = [&] {
    if (templ) {
      templ->Close();
      templ.reset();
    }
  };

  switch (StepNum) {
    case 1:
      util::ResumeNext(record, [&] { templ = engine_.OpenDatabase(state_.gsSourceDir + "Upg.mdb"); });
      util::ResumeNext(record, [&] {
        std::string reason;
        if (!UpgradeStructure(TrgFile, DbIndex, reason))
          fail(WithoutTrailingLineEnds(reason));
      });
      util::ResumeNext(record, close_template);
      break;
    case 2:
      util::ResumeNext(record, [&] { templ = engine_.OpenDatabase(state_.gsSourceDir + "UpgD.mdb"); });
      util::ResumeNext(record, [&] {
        // The failed opening is already in the log and the result is already false.
        if (!templ)
          return;
        // A failed update stops the run before the compaction, with its errors shown.
        if (DbIndex == 2 && !UpdateDataCodeLists(*templ))
          result = false;
        else if (DbIndex == 1 && !UpdateMainCalendar(*templ))
          result = false;
      });
      util::ResumeNext(record, close_template);
      break;
    case 3:
      util::ResumeNext(record, [&] {
        // A plain false adds no entry to the log here; a thrown error does, through record.
        if (!DefragDatabase(TrgFile))
          result = false;
      });
      break;
    // Any other step number does nothing and returns true with an empty log.
    default:
      break;
  }
  // Has work left only when closing failed inside the step, as templ is reset only after Close
  // succeeds. That failure is already recorded, so a second one is dropped.
  util::ResumeNext([](const Error&) {}, close_template);
  return result;
}

}  // namespace halv::dbupgrade
