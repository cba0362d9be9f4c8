// Opening a damaged database file as the upgrade opens the user's database, then checking
// and reading all of it: the table definitions with their fields and indexes, the relations,
// the properties, and every row of every table through a snapshot. Beyond not crashing: each
// of these either reads, or fails with the engine's own error whose description names the
// file, so that the user is told which database is damaged; nothing else is thrown, and
// reading leaves the file's bytes as they were.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "dao/constants.h"
#include "dao/engine.h"
#include "platform/error.h"
#include "support/temp_root.h"

namespace {

constexpr const char* kFile = "C:\\Data\\HalvDta.mdb";
constexpr const char* kHostFile = "drive_c/Data/HalvDta.mdb";

void Require(bool holds, const char* what, const std::string& detail = "") {
  if (!holds) {
    std::fprintf(stderr, "database_file: %s %s\n", what, detail.c_str());
    std::abort();
  }
}

// Runs one part of the reading; a failure must be the engine's error naming the file. Whether
// it read.
bool Reads(const std::function<void()>& part) {
  try {
    part();
    return true;
  } catch (const halv::Error& e) {
    Require(e.Description().find(kFile) != std::string::npos,
            "an error that does not name the file:", e.Description());
    return false;
  }
}

void ReadRows(halv::dao::Database& db, const std::string& table) {
  auto rs = db.OpenRecordset(table, halv::dao::dbOpenSnapshot);
  for (; !rs->Eof(); rs->MoveNext()) {
    for (const auto& field : rs->Fields())
      field->Value();
  }
  rs->Close();
}

void ReadAll(halv::dao::Database& db) {
  // The check the upgrade makes first; the reading below must hold without it, too.
  Reads([&] { db.CheckIntegrity(); });
  halv::dao::TableDefs& defs = db.TableDefs();
  int tables = 0;
  if (!Reads([&] { tables = defs.Count(); }))
    return;
  for (int i = 0; i < tables; ++i) {
    halv::dao::TableDef* def = nullptr;
    // A link's rows are in another file, which tells its own errors.
    if (!Reads([&] { def = &defs.Item(i); }) || def->IsLink() || !def->Connect().empty())
      continue;
    Reads([&] {
      for (const auto& field : def->Fields())
        static_cast<void>(field->Type() + field->Size() + field->DefaultValue().size());
      for (const halv::dao::Index& index : def->Indexes())
        static_cast<void>(index.Fields());
    });
    Reads([&] { ReadRows(db, def->Name()); });
  }
  Reads([&] {
    halv::dao::Relations& relations = db.Relations();
    for (int i = 0; i < relations.Count(); ++i)
      static_cast<void>(relations.Item(i).Fields().size());
  });
  Reads([&] {
    halv::dao::Properties& properties = db.Properties();
    for (int i = 0; i < properties.Count(); ++i)
      static_cast<void>(properties.Item(i).Value());
  });
}

halv::testing::TempRoot& Root() {
  static halv::testing::TempRoot root;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  halv::testing::TempRoot& root = Root();
  // Each input meets a folder with its file alone, without a journal of the one before.
  std::error_code ec;
  std::filesystem::remove_all(root.DriveC() / "Data", ec);
  root.Put(kHostFile, bytes);
  {
    halv::dao::DBEngine engine(root.Env());
    std::unique_ptr<halv::dao::Database> db;
    if (Reads([&] { db = engine.OpenDatabase(kFile); })) {
      ReadAll(*db);
      Reads([&] { db->Close(); });
    }
  }
  Require(root.Get(kHostFile) == bytes, "reading changed the file");
  return 0;
}
