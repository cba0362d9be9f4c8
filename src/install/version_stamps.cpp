#include "install/version_stamps.h"

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "dao/convert.h"
#include "dao/dao_handles.h"
#include "ui/progress_bar.h"
#include "util/like.h"
#include "util/log.h"
#include "util/resume_next.h"
#include "util/rounding.h"
#include "util/version.h"

namespace halv::install {
namespace {

// Stamping goes on with the next statement after a failing one, and shows nothing.
template <typename Fn>
void Statement(Fn&& fn) {
  util::ResumeNext([](const Error&) {}, std::forward<Fn>(fn));
}

// A version part formatted with "00" or "0000". Only plain decimal numbers are numbers here;
// anything else (also a number too long for a long) is no number and stays as it is.
std::string FormatPart(const std::string& part, bool wide) {
  if (part.empty() || part.front() == '-')
    return part;
  long n = 0;
  const char* end = part.data() + part.size();
  const auto [stop, error] = std::from_chars(part.data(), end, n);
  if (error != std::errc() || stop != end)
    return part;
  return wide ? util::Format0000(n) : util::Format00(n);
}

}  // namespace

std::string NormalizeVersion(const std::string& text) {
  if (!util::Like(text, "#*.#*.#*"))
    return text;
  std::string result;
  std::size_t start = 0;
  for (int index = 0;; ++index) {
    const std::size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    result += FormatPart(part, index >= 2);
    if (dot == std::string::npos)
      return result;
    result += '.';
    start = dot + 1;
  }
}

void WriteDbVersion(dao::Database* database, const std::string& version) {
  if (database == nullptr)
    return;
  dao::Properties& properties = database->Properties();
  if (dao::ExistsInCollection(&properties, util::kDbVersionProperty)) {
    dao::Property& property = properties.Item(util::kDbVersionProperty);
    const std::string stored = NormalizeVersion(dao::ToText(property.Value()));
    const std::string wanted = NormalizeVersion(version);
    // Byte order of UTF-8 is the order of the characters: a binary comparison.
    if (stored.empty() || stored < wanted)
      property.SetValue(dao::Value(version));
    return;
  }
  properties.Append(database->CreateProperty(util::kDbVersionProperty, dao::dbText, dao::Value(version)));
  properties.Refresh();
}

void StampVersions(UpgradeState& state, platform::Env& env, ui::Shell& shell, ui::BackgroundWindow& window,
                   dao::DBEngine& engine) {
  const auto draw = [&](int percent) {
    Statement([&] {
      ui::DrawProgressBar(percent, window.prgPart, &window.lblStep1, &window.lblStep2, "",
                          shell.GetScreen().twips_per_pixel_x, shell);
    });
  };

  window.fraStep.caption = "Zapisujem verzie ...";
  draw(0);
  shell.DoEvents();

  const int count = state.gDbCount();
  for (int i = 1; i <= count; ++i) {
    const DbListEntry& entry = state.gDbList[static_cast<std::size_t>(i - 1)];
    const std::string version(util::kDbVersionText);
    // A database left without its stamp is named in the upgrade log, so that a run that went
    // on past it leaves a trace of it.
    const auto logged = [&](const Error& e) {
      util::WriteLog(env, "modDbVersion.StampVersions: " + entry.sFileName + ": " + e.Description());
    };
    std::unique_ptr<dao::Database> database;
    util::ResumeNext(logged, [&] {
      database = engine.OpenDatabase(entry.sFileName);
      WriteDbVersion(database.get(), version);
      database->Close();
    });
    draw(ui::CalcPercent(i, count));
    shell.DoEvents();
  }

  draw(100);
  window.fraStep.caption = "";
  shell.DoEvents();
}

}  // namespace halv::install
