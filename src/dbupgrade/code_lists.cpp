#include "dbupgrade/clsUpg.h"
#include "dbupgrade/code_list_update.h"

// Step 2 works on the upgrader's progress bar and error log; the update itself lives in
// code_list_update.cpp and standard_texts.cpp.

namespace halv::dbupgrade {
namespace {

template <typename Update>
bool RunUpdate(clsUpg& upgrader, Update&& update) {
  std::string entries;
  CodeListContext ctx{
      upgrader.State(), upgrader.Env(), upgrader.Shell(),
      [&upgrader](int percent, const std::string& caption) { upgrader.ShowProgress(percent, caption); },
      entries};
  const bool answer = update(ctx);
  upgrader.AppendErrorLog(entries);
  return answer;
}

}  // namespace

bool clsUpg::UpdateMainCalendar(dao::Database& templ) {
  return RunUpdate(*this,
                   [&templ](CodeListContext& ctx) { return dbupgrade::UpdateMainCalendar(ctx, templ); });
}

bool clsUpg::UpdateDataCodeLists(dao::Database& templ) {
  return RunUpdate(*this,
                   [&templ](CodeListContext& ctx) { return dbupgrade::UpdateDataCodeLists(ctx, templ); });
}

}  // namespace halv::dbupgrade
