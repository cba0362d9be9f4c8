#pragma once

// What HalvUpgr.exe /check found: the files the manifest pass would copy, and for each listed
// database what its migration would do. Told as text for a person and as JSON for an installer.

#include <string>
#include <vector>

namespace halv::app {

struct FileAction {
  std::string action;  // "copy" (the target is new), "replace" or "keep" (the target stays)
  std::string source;  // the payload's file, relative to the payload
  std::string target;
};

// A table or field of the user's database that the new structure has no place for.
struct Dropped {
  std::string table;
  std::string field;  // "" for a whole table
  long rows = 0;      // of the table; for a field, those that hold a value in it
};

struct CarriedTable {
  std::string table;
  long rows = 0;
};

struct DatabaseCheck {
  std::string file;
  std::vector<std::string> conflicts;  // the lines of the structure check
  std::vector<Dropped> dropped;
  std::vector<CarriedTable> carried;  // the rows of the tables both structures have, afterwards
  std::vector<std::string> skipped;   // one line per row that would not carry, with its reason
  std::vector<std::string> errors;    // what would keep the database in its old structure
  std::string version_before;
  std::string version_after;
};

struct CheckReport {
  std::vector<FileAction> files;
  std::vector<DatabaseCheck> databases;
  std::vector<std::string> errors;  // what stops the run before any database

  bool Succeeds() const;
};

// The report for a person, in the program's language.
std::string ReportText(const CheckReport& report);
// One JSON object: {"succeeds", "errors", "files": [{"action", "source", "target"}], "databases": [{"file",
// "conflicts", "dropped": [{"table", "field", "rows"}], "carried": [{"table", "rows"}],
// "skipped", "errors", "version_before", "version_after"}]}.
std::string ReportJson(const CheckReport& report);

}  // namespace halv::app
