#pragma once

// The bulk of the demo's data, made by code rather than by scripts: the patients of the
// practice with their visits and the procedures of each visit, and the users' logins. The rows
// are the same at every run (a fixed sequence, no clock, no random device).

#include "dao/database.h"

namespace halv::mkdemo {

// Fills tbl_Pacienti, tbl_Navstevy and tbl_Vykony of a data database of the old structure
// (whose tbl_Poistovne and tbl_diagnozy hold their rows already): `visits` visits, a quarter
// as many patients (at least one), one to three procedures per visit.
void AddPatientRecords(dao::Database& db, long visits);

// Fills tbl_Prihlasenia of a main database with `count` logins of its first three users.
void AddLogins(dao::Database& db, long count);

}  // namespace halv::mkdemo
