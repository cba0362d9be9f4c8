/*
 * Fills the demo tables from a seeded number sequence and small fixed word lists.
 * AddPatientRecords writes patients, then visits, then procedures, numbering the rows itself so
 * that later tables can refer to the ids of earlier ones. One Sequence runs through all three, so
 * an extra draw shifts the values drawn after it. Visits and logins share VisitTime, which spreads
 * their days evenly and draws the time of day. A row is built between AddNew and Update, with Set
 * filling the new record.
 */
#include "mkdemo/sample_rows.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dao/convert.h"

namespace halv::mkdemo {
namespace {

// A linear congruential sequence (Knuth's MMIX constants): the same numbers on every machine.
class Sequence {
 public:
  explicit Sequence(uint64_t seed) : state_(seed) {}
  // A number from 0 to `bound` - 1.
  int Below(int bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a sequence repeat after short periods, so the upper 31 are used. The
    // bound must be above zero, as it is the divisor.
    return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(bound));
  }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  uint64_t state_;
};

// Both forms are stored because no single suffix makes the feminine: Novák gives Nováková, but
// Čierny gives Čierna.
struct Surname {
  const char* male;
  const char* female;
};
constexpr std::array<Surname, 20> kSurnames = {{
    {"Novák", "Nováková"},  {"Kováč", "Kováčová"}, {"Horváth", "Horváthová"}, {"Varga", "Vargová"},
    {"Tóth", "Tóthová"},    {"Baláž", "Balážová"}, {"Molnár", "Molnárová"},   {"Lukáč", "Lukáčová"},
    {"Kráľ", "Kráľová"},    {"Hudák", "Hudáková"}, {"Polák", "Poláková"},     {"Šimko", "Šimková"},
    {"Ďurica", "Ďuricová"}, {"Čierny", "Čierna"},  {"Hrubý", "Hrubá"},        {"Zelený", "Zelená"},
    {"Šťastný", "Šťastná"}, {"Benko", "Benková"},  {"Oravec", "Oravcová"},    {"Kollár", "Kollárová"},
}};
constexpr std::array<const char*, 10> kMaleNames = {"Ján",   "Peter",   "Jozef",  "Michal", "Martin",
                                                    "Tomáš", "Ľubomír", "Štefan", "Juraj",  "Dušan"};
constexpr std::array<const char*, 10> kFemaleNames = {"Mária", "Anna",    "Zuzana", "Eva",      "Katarína",
                                                      "Jana",  "Ľudmila", "Soňa",   "Veronika", "Božena"};
struct Town {
  const char* name;
  const char* postcode;
};
constexpr std::array<Town, 8> kTowns = {{{"Banská Bystrica", "974 01"},
                                         {"Zvolen", "960 01"},
                                         {"Brezno", "977 01"},
                                         {"Sliač", "962 31"},
                                         {"Badín", "976 32"},
                                         {"Slovenská Ľupča", "976 13"},
                                         {"Selce", "976 11"},
                                         {"Podkonice", "976 41"}}};
constexpr std::array<const char*, 8> kStreets = {"Hlavná",      "Školská",    "Záhradná", "Nám. SNP",
                                                 "Partizánska", "Kukučínova", "Ružová",   "Štúrova"};
// Codes of the diagnoses that the old data database lists.
constexpr std::array<const char*, 12> kDiagnoses = {"J06.9", "I10",   "E11.9", "M54.5", "J20.9", "K29.7",
                                                    "N39.0", "Z00.0", "R51",   "J02.9", "E78.0", "B34.9"};
constexpr std::array<const char*, 6> kFindings = {
    "Subj.: bez ťažkostí. Obj.: pulmo čisté, cor akcia pravidelná.",
    "Subj.: 3 dni teploty, kašeľ. Obj.: hrdlo prekrvené, tonzily bez povlakov.",
    "Kontrola tlaku, TK 135/85, lieky užíva pravidelne.",
    "Bolesti v krížoch po zdvíhaní bremena, Lasègue negat.",
    "Preventívna prehliadka, glykémia a lipidy odobraté.",
    "Pálenie pri močení, moč chemicky: leukocyty pozit."};
struct Procedure {
  const char* code;
  int points;
};
// Examinations first (three kinds), then tests and small procedures, with their points.
constexpr std::array<Procedure, 6> kProcedures = {
    {{"60", 410}, {"66", 250}, {"67", 160}, {"5302", 220}, {"4571a", 90}, {"1b", 40}}};

dao::Value Date(int year, int month, int day, int hour = 0, int minute = 0) {
  return dao::DateTime{dao::PartsToSerial({year, month, day, hour, minute, 0})};
}

// The `index`th of `total` moments spread over three years of working days from Monday
// 8 January 2024, in the practice's morning hours.
dao::Value VisitTime(long index, long total, Sequence& sequence) {
  constexpr double kFirst = 45299;  // 8 January 2024
  constexpr long kWorkingDays = 3 * 250;
  // Multiplying before dividing keeps the fraction: index 100 of 300 gives working day 250, where
  // 100 / 300 would round down to 0. A total of zero or less divides by 1.
  const long day = index * kWorkingDays / (total > 0 ? total : 1);
  // Five working days make a calendar week, so weekends are skipped: day 7 becomes 7 + 2 = 9 days
  // after the first Monday, Wednesday 17 January 2024.
  const double serial = kFirst + static_cast<double>(day / 5 * 7 + day % 5);
  // The fraction of a serial is the part of the day gone by; the draw gives 7:00 to 11:59 in whole
  // minutes.
  const double time = (7.0 + sequence.Below(300) / 60.0) / 24.0;
  return dao::DateTime{serial + time};
}

void Set(dao::Recordset& rs, const char* field, dao::Value value) {
  rs.Fields().Item(field).SetValue(value);
}

// Visits 1, 2 and 3 get 2, 3 and 1 procedures, and so on in turn, two on average.
long ProceduresOfVisit(long visit) {
  return 1 + visit % 3;
}

}  // namespace

void AddPatientRecords(dao::Database& db, long visits) {
  // At least one patient, because the count is the bound of the draw that assigns visits; 3 visits
  // would otherwise give 3 / 4 = 0.
  const long patient_count = visits / 4 > 0 ? visits / 4 : 1;
  Sequence sequence(20261231);

  auto patients = db.OpenRecordset("tbl_Pacienti");
  for (long p = 1; p <= patient_count; ++p) {
    const bool woman = sequence.Below(2) == 0;
    const Surname& surname = sequence.Pick(kSurnames);
    const Town& town = sequence.Pick(kTowns);
    const int year = 1935 + sequence.Below(72);
    const int month = 1 + sequence.Below(12);
    // Stopping at 28 gives a valid date in every month, leap year or not.
    const int day = 1 + sequence.Below(28);
    char birth_number[16];
    // Women have 50 added to the month, as in Slovak birth numbers: a woman born on 5 March 1962
    // starts with 625305.
    std::snprintf(birth_number, sizeof birth_number, "%02d%02d%02d/%04d", year % 100,
                  month + (woman ? 50 : 0), day, sequence.Below(10000));
    char phone[16];
    std::snprintf(phone, sizeof phone, "09%02d %03d %03d", 5 + sequence.Below(45), sequence.Below(1000),
                  sequence.Below(1000));
    // Draws of 0 to 59 give insurer 25, 60 to 87 give 24 and 88 to 99 give 27, so about 60, 28 and
    // 12 percent.
    const int insurer = sequence.Below(100);
    patients->AddNew();
    Set(*patients, "id_pacient", static_cast<int32_t>(p));
    Set(*patients, "txt_kod_poistovne", insurer < 60 ? "25" : insurer < 88 ? "24" : "27");
    Set(*patients, "txt_priezvisko", woman ? surname.female : surname.male);
    Set(*patients, "txt_meno", woman ? sequence.Pick(kFemaleNames) : sequence.Pick(kMaleNames));
    Set(*patients, "txt_rodne_cislo", std::string(birth_number));
    Set(*patients, "dat_narodenia", Date(year, month, day));
    Set(*patients, "txt_ulica",
        std::string(sequence.Pick(kStreets)) + " " + std::to_string(1 + sequence.Below(80)));
    Set(*patients, "txt_obec", town.name);
    Set(*patients, "txt_psc", town.postcode);
    Set(*patients, "txt_telefon", std::string(phone));
    // Patient 17 gets the diabetes note and patient 34 the penicillin one, alternating every 17
    // patients; for the rest the field is not set.
    if (p % 17 == 0)
      Set(*patients, "mem_poznamka",
          p % 34 == 0 ? "Alergia na penicilín." : "Diabetik na inzulíne, kontroly u diabetológa.");
    patients->Update();
  }
  patients->Close();

  auto visit_rows = db.OpenRecordset("tbl_Navstevy");
  for (long v = 1; v <= visits; ++v) {
    visit_rows->AddNew();
    Set(*visit_rows, "id_navsteva", static_cast<int32_t>(v));
    // Patient ids run from 1 to patient_count without gaps, so each draw names a row written
    // above.
    Set(*visit_rows, "id_pacient", static_cast<int32_t>(1 + sequence.Below(static_cast<int>(patient_count))));
    Set(*visit_rows, "dat_navsteva", VisitTime(v - 1, visits, sequence));
    Set(*visit_rows, "txt_kod_diagnozy", sequence.Pick(kDiagnoses));
    Set(*visit_rows, "mem_dekurz", sequence.Pick(kFindings));
    Set(*visit_rows, "cur_poplatok", dao::Currency{v % 10 == 0 ? 20000 : 0});
    // With three visits or fewer, none is closed.
    Set(*visit_rows, "bol_uzavreta", v <= visits - 3);  // the last few are still open
    visit_rows->Update();
  }
  visit_rows->Close();

  auto procedures = db.OpenRecordset("tbl_Vykony");
  long id = 0;
  for (long v = 1; v <= visits; ++v) {
    for (long k = 0; k < ProceduresOfVisit(v); ++k) {
      // An examination first, then tests and small procedures.
      const Procedure& procedure =
          kProcedures[static_cast<std::size_t>(k == 0 ? sequence.Below(3) : 3 + sequence.Below(3))];
      procedures->AddNew();
      // Ids run on across visits: visit 1 takes 1 and 2, visit 2 takes 3 to 5, visit 3 takes 6.
      Set(*procedures, "id_vykon", static_cast<int32_t>(++id));
      Set(*procedures, "id_navsteva", static_cast<int32_t>(v));
      Set(*procedures, "txt_kod_vykonu", procedure.code);
      Set(*procedures, "int_pocet", static_cast<int16_t>(1));
      Set(*procedures, "lng_body", static_cast<int32_t>(procedure.points));
      Set(*procedures, "dbl_cena_bodu", 0.0091);
      procedures->Update();
    }
  }
  procedures->Close();
}

void AddLogins(dao::Database& db, long count) {
  Sequence sequence(3004);
  auto logins = db.OpenRecordset("tbl_Prihlasenia");
  for (long i = 0; i < count; ++i) {
    // Kept in a variable because the logout is worked out from it; a second VisitTime call would
    // draw another time.
    const dao::Value start = VisitTime(i, count, sequence);
    logins->AddNew();
    Set(*logins, "id_prihlasenie", static_cast<int32_t>(i + 1));
    Set(*logins, "id_uzivatel", static_cast<int32_t>(1 + sequence.Below(3)));
    Set(*logins, "dat_prihlasenie", start);
    // 1440 minutes make a day, so a login lasts 1 to 300 minutes. The latest start, 11:59, then
    // ends at 16:59 on the same day at most.
    Set(*logins, "dat_odhlasenie", dao::DateTime{start.AsDate().serial + (1 + sequence.Below(300)) / 1440.0});
    logins->Update();
  }
  logins->Close();
}

}  // namespace halv::mkdemo
