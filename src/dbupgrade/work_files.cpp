/*
 * Names, clears and puts in place the files an upgrade works with. A database is deleted together
 * with the journal beside it, and a finished work file takes over the target's name by
 * replacement, with a copy as the detour when the direct way fails.
 */
#include "dbupgrade/work_files.h"

#include "util/like.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::dbupgrade {
namespace {

constexpr const char* kJournalSuffix = "-journal";

}  // namespace

std::string WorkFolder(const std::string& source_dir) {
  // No separator is added, so source_dir has to end with one; the result itself ends without.
  return source_dir + "TempBkp";
}

void DeleteJournal(platform::Env& env, const std::string& path) {
  const std::string journal = path + kJournalSuffix;
  if (env.FileExists(journal))
    env.DeleteFile(journal);
}

void DeleteDatabaseFile(platform::Env& env, const std::string& path) {
  // The journal goes first: if deleting it fails, the database is still there, and no journal is
  // left for a later file of that name.
  DeleteJournal(env, path);
  if (env.FileExists(path))
    env.DeleteFile(path);
}

void DeleteWorkCopies(platform::Env& env, const std::string& folder) {
  const std::string prefix = folder + "\\";
  for (const std::string& name : env.ListFiles(folder, "*")) {
    if (util::Like(name, "db#.mdb"))
      DeleteDatabaseFile(env, prefix + name);
    else if (util::Like(name, std::string("db#.mdb") + kJournalSuffix) && env.FileExists(prefix + name))
      env.DeleteFile(prefix + name);
  }
}

void PlaceFile(platform::Env& env, const std::string& target, const std::string& replacement) {
  if (util::ResumeNext([](const Error&) {}, [&] { env.ReplaceFile(target, replacement); }))
    return;
  // A rename cannot cross volumes; a copy beside the target can be renamed over it.
  std::string name;
  // For C:\Data\Halvora.mdb the copy becomes C:\Data\~Upg_Halvora.mdb, on the target's own volume.
  const std::string folder = util::DirOfFile(env, target, false, name);
  const std::string beside = (folder == target ? std::string() : folder) + "~Upg_" + name;
  if (env.FileExists(beside))
    env.DeleteFile(beside);
  env.CopyFile(replacement, beside, true);
  try {
    env.ReplaceFile(target, beside);
  } catch (const Error&) {
    // A failed clean-up is swallowed so that the caller gets the error of the replacement.
    util::ResumeNext([](const Error&) {}, [&] { env.DeleteFile(beside); });
    throw;
  }
  // The work file is only a leftover now; the next run deletes it if this cannot.
  util::ResumeNext([](const Error&) {}, [&] { env.DeleteFile(replacement); });
}

}  // namespace halv::dbupgrade
