#include "dao/constants.h"
#include "dbupgrade/clsUpg.h"
#include "dbupgrade/work_files.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {
namespace {

// The compaction left no file behind.
constexpr long kErrDefragFailed = 513;

}  // namespace

bool clsUpg::DefragDatabase(const std::string& file) {
  const std::string work = WorkFolder(state_.gsSourceDir);
  util::ResumeNext([](const Error&) {}, [&] { env_.CreateFolder(work); });
  return util::ResumeNext(
      [&](const Error& e) { error_log_ += "Defragmentácia " + file + ": " + e.Description(); },
      [&] {
        if (!env_.FileExists(file))
          return;
        const std::string work_file = work + "\\db1.mdb";
        DeleteDatabaseFile(env_, work_file);
        engine_.CompactDatabase(file, work_file, dao::dbLangCzech);
        if (!env_.FileExists(work_file))
          throw Error(kErrDefragFailed, "Defragmentácia " + file + " neprebehla korektne.");
        // A copy that does not open never takes the database's place.
        engine_.OpenDatabase(work_file)->Close();
        PlaceFile(env_, file, work_file);
      });
}

}  // namespace halv::dbupgrade
