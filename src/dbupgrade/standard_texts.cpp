#include "dbupgrade/standard_texts.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "dao/constants.h"
#include "dao/convert.h"
#include "util/log.h"
#include "util/resume_next.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace halv::dbupgrade {
namespace {

// The language's run-time errors "Type mismatch" and "Invalid use of Null".
constexpr long kErrTypeMismatch = 13;
constexpr long kErrInvalidUseOfNull = 94;

constexpr const char* kTextsTable = "tbl_standartnetexty;";

// The name is bound, never spliced into the text, so that a name holding a double quote (or
// anything else) is found like any other and not added again at every upgrade.
constexpr const char* kLookup = "SELECT * FROM tbl_standartnetexty WHERE (txt_nazov = ?)";

constexpr const char* kInsert =
    "INSERT INTO tbl_standartnetexty ( id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, "
    "bol_dekurz, bol_Z_header, bol_Z_dekurz, bol_recept, bol_vykon, bol_obj, bol_vp, bol_pn, bol_lab, bol_ak "
    ")\r\n"
    "SELECT %1% AS NewId, u.txt_nazov, u.txt_umiestnenie, u.mem_std_text, u.bol_header, u.bol_dekurz, "
    "u.bol_Z_header, u.bol_Z_dekurz, u.bol_recept, u.bol_vykon, u.bol_obj, u.bol_vp, u.bol_pn, u.bol_lab, "
    "u.bol_ak\r\n"
    "From %SRC u\r\n"
    "WHERE (((u.id_std_text)=%2%));";

constexpr const char* kUpdate =
    "UPDATE %SRC u INNER JOIN tbl_StandartneTexty t ON u.txt_nazov = t.txt_nazov SET t.txt_umiestnenie = "
    "[u].[txt_umiestnenie], t.mem_std_text = [u].[mem_std_text];";

void Ignore(const Error&) {}

// `value` as a 32-bit integer, rounded as the language rounds; `what` names it in the error.
int32_t ToLong(const dao::Value& value, const std::string& what) {
  if (value.IsNull())
    throw Error(kErrInvalidUseOfNull, "Nesprávne použitie hodnoty Null: " + what + " nemá hodnotu.");
  const std::optional<double> number = dao::ToNumber(value);
  if (!number)
    throw Error(kErrTypeMismatch, "Nezhoda typov: " + what + " \"" + dao::ToText(value) + "\" nie je číslo.");
  const long long whole = util::RoundHalfEven(*number);
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
    throw Error(util::kErrOverflow,
                "Pretečenie: " + what + " " + std::to_string(whole) + " je mimo rozsahu.");
  return static_cast<int32_t>(whole);
}

// The primary index's key as one field name: its fields text without the "+" and "-" marks.
std::string PrimaryKeyField(dao::TableDef& table, bool& found) {
  found = false;
  std::string name;
  for (const dao::Index& index : table.Indexes()) {
    if (!index.Primary())
      continue;
    found = true;
    for (char c : index.Fields()) {
      if (c != '+' && c != '-')
        name += c;
    }
  }
  return name;
}

}  // namespace

std::string ReplacePlaceholders(const std::string& templ,
                                const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out = templ;
  for (const auto& [name, value] : pairs)
    out = util::ReplaceText(out, name, value);
  return out;
}

RecNumResult RecNum(platform::Env& env, dao::Database& db, const RecNumQuery& query) {
  RecNumResult result;
  if (query.source.empty())
    return result;
  const auto log = [&env](const Error& e) { util::WriteLog(env, "modGlob.RecNum: " + e.Description()); };
  util::ResumeNext(log, [&] {
    std::unique_ptr<dao::Recordset> rs = db.OpenRecordset(query.source, dao::dbOpenDynaset, query.parameters);
    if (rs->RecordCount() == 0) {
      result.count = 0;
      rs->Close();
      return;
    }
    rs->MoveLast();  // the count is complete only at the last row
    result.count = rs->RecordCount();
    if (!query.field.empty()) {
      util::ResumeNext(Ignore, [&] { rs->MoveFirst(); });
      util::ResumeNext(Ignore, [&] { result.field_value = rs->Fields().Item(query.field).Value(); });
      if (!query.second_field.empty())
        util::ResumeNext(Ignore,
                         [&] { result.second_value = rs->Fields().Item(query.second_field).Value(); });
    }
    if (!query.criteria.empty()) {
      rs->FindFirst(query.criteria);
      if (!rs->NoMatch())
        result.position = rs->AbsolutePosition();
    }
    rs->Close();
  });
  return result;
}

std::string NextId(dao::Database& db, const std::string& table, const std::string& field,
                   std::string& error_log) {
  std::string answer;
  const auto record = [&](const Error& e) {
    error_log += "Štandardné texty: " + e.Description();
    answer = "0";
  };
  util::ResumeNext(record, [&] {
    dao::TableDef& def = db.TableDefs().Item(table);
    std::string name = field;
    if (name.empty()) {
      bool has_primary = false;
      name = PrimaryKeyField(def, has_primary);
      if (!has_primary) {
        // No error has been raised here, so the entry has nothing behind its prefix.
        error_log += "Štandardné texty: ";
        answer = "0";
        return;
      }
    }
    const dao::Field& key = def.Fields().Item(name);
    if (key.Type() != dao::dbInteger && key.Type() != dao::dbLong)
      return;  // no integer key to count on
    std::unique_ptr<dao::Recordset> rs = db.OpenRecordset("SELECT Max(" + key.Name() + ") FROM " + table);
    long long highest = 0;
    if (rs->RecordCount() != 0) {
      const dao::Value max = rs->Fields().Item(0).Value();
      if (!max.IsNull())
        highest = ToLong(max, "najvyšší kľúč tabuľky " + table);
    }
    rs->Close();
    answer = std::to_string(highest + 1);
  });
  return answer;
}

void MergeStandardTexts(CodeListContext& ctx, dao::Database& templ, const std::string& target,
                        const std::string& source_table, bool update_existing, const std::string& caption) {
  // The first failure ends the merge; the link stays until the next attach replaces it. A merge
  // that fails does not fail the step, so the error log may never be shown: the upgrade log
  // keeps the entry as well.
  const auto record = [&ctx](const Error& e) {
    const std::string entry = "Upgrade štandardných textov: " + e.Description();
    ctx.error_log += entry + "\r\n";
    util::WriteLog(ctx.env, "clsUpg.MergeStandardTexts: " + entry);
  };
  util::ResumeNext(record, [&] {
    ctx.show_progress(0, caption);
    AttachTables(kTextsTable, templ, LinkConnect(target), "", "");
    std::unique_ptr<dao::Recordset> shipped =
        templ.OpenRecordset("SELECT * FROM " + source_table + " ORDER BY id_std_text ASC");
    if (shipped->RecordCount() != 0) {
      // New keys follow one another from one above the target's highest key, which is read once.
      int32_t counter = 0;
      while (!shipped->Eof()) {
        const int32_t key = ToLong(shipped->Fields().Item("id_std_text").Value(), "kľúč " + source_table);
        const std::string name = dao::ToText(shipped->Fields().Item("txt_nazov").Value());
        if (!name.empty()) {
          const RecNumResult found =
              RecNum(ctx.env, templ, {kLookup, {dao::Value(name)}, "id_std_text", "", ""});
          if (found.count <= 0) {
            if (counter > 0) {
              ++counter;
            } else {
              counter = ToLong(dao::Value(NextId(templ, "tbl_standartnetexty", "id_std_text", ctx.error_log)),
                               "nový kľúč tabuľky tbl_standartnetexty");
              if (counter <= 0)
                counter = 1;
            }
            templ.Execute(ReplacePlaceholders(kInsert, {{"%1%", std::to_string(counter)},
                                                        {"%2%", std::to_string(key)},
                                                        {"%SRC", source_table}}),
                          dao::dbFailOnError);
          } else if (update_existing) {
            templ.Execute(ReplacePlaceholders(kUpdate, {{"%SRC", source_table}}), dao::dbFailOnError);
          }
        }
        shipped->MoveNext();
      }
    }
    shipped->Close();
    DetachTables(kTextsTable, templ, "", "");
  });
}

}  // namespace halv::dbupgrade
