#pragma once

// The structure check and the data transfer of the structure migration: the old database's
// tables are compared field by field with the new structure and, when every field still has its
// place, their rows are carried into the new database.

#include <string>

#include "dao/engine.h"
#include "dao/tabledef.h"
#include "ui/controls.h"
#include "ui/shell.h"

namespace halv::dbupgrade {

// Carries the rows of every ordinary table of the old database `old_path` that the new database
// `new_path` also has (names compared without regard to letter case) into the new database,
// replacing the template's rows there; tables only one of them has keep what they hold there.
// The old database is only read, through tables attached to the new one for the duration of the
// call and removed again in every outcome.
//
// False when a database does not open or the old one is damaged (a box "AppendDefaults: " +
// description for each, and that line in `error_text`) or when fields of the old tables are
// missing in the new structure (the box "Kontrola štruktúr"; the "Chýbajúce pole ..." lines in
// `error_text`), with nothing carried over; false too when the copy of a table broke off, which
// leaves the new database incomplete (a box, and `error_text` as below). True when the rows were
// carried; `error_text` then lists, under "Chyby zistené pri oprave: ", the rows that failed one
// by one. Progress shows on the bar when all three references are set.
bool AppendDefaults(const std::string& new_path, const std::string& old_path, ui::PictureBox* bar,
                    ui::Label* label1, ui::Label* label2, std::string& error_text, dao::DBEngine& engine,
                    ui::Shell& shell);

// The payload's template of a database of kind `DbIndex`: "Halvora.mdb" (1) or "HalvDta.mdb"
// (2); throws for any other kind.
std::string TemplateName(int DbIndex);

// The structure check alone, before anything is migrated: the fields of the ordinary tables of
// the database `old_path` that the tables of the same names in `template_path` lack. False when
// there are any: they are shown in the box "Kontrola štruktúr" as AppendDefaults shows them, and
// their "Chýbajúce pole ..." lines are appended to `error_text`. A database that does not open
// or whose catalogue cannot be read is no conflict here: its migration reports it.
bool CheckStructures(const std::string& template_path, const std::string& old_path, std::string& error_text,
                     dao::DBEngine& engine, ui::Shell& shell);

// True when every field of `old_table` has a field of the same name (letter case ignored) in
// `new_table`; each one missing appends "Chýbajúce pole " + field + " v tabuľke " + table + CR LF
// to `text`. A missing table definition sets `text` to "Nedefinovaný objekt." and answers false.
bool CheckTableFields(dao::TableDef* old_table, dao::TableDef* new_table, std::string& text);

}  // namespace halv::dbupgrade
