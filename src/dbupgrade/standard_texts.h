#pragma once

// The standard texts (tbl_standartnetexty) are text blocks that users also write themselves, so
// the shipped ones are merged in by name instead of replacing the table: a shipped text whose
// name the target lacks is added under a new key, the others are left alone.

#include <string>
#include <utility>
#include <vector>

#include "dao/database.h"
#include "dao/value.h"
#include "dbupgrade/code_list_update.h"
#include "platform/env.h"

namespace halv::dbupgrade {

// Links tbl_standartnetexty of `target` (a path or an enclosed ODBC text) into `templ` and adds
// every row of the shipped table `source_table` of `templ` whose name (txt_nazov, compared as
// the engine compares text) the target lacks, in ascending shipped key, under consecutive keys
// from one above the target's highest. With `update_existing`, the texts of the names the target
// has are refreshed from the shipped ones. The first failure ends the merge with the entry
// "Upgrade štandardných textov: " + its description + CR LF; rows added before it stay.
void MergeStandardTexts(CodeListContext& ctx, dao::Database& templ, const std::string& target,
                        const std::string& source_table, bool update_existing, const std::string& caption);

// The next free key of `table` in `db` as a decimal text: one above the highest value of
// `field` (of the primary index's field when `field` is empty), "1" for an empty table, "" for
// a field that is no integer. A failure gives "0" and appends "Štandardné texty: " + its
// description, without a line end, to `error_log`.
std::string NextId(dao::Database& db, const std::string& table, const std::string& field,
                   std::string& error_log);

// What RecNum counts and reads, and what it finds.
struct RecNumQuery {
  std::string source;
  std::vector<dao::Value> parameters;
  std::string field;
  std::string criteria;
  std::string second_field;
};
struct RecNumResult {
  long count = -1;
  long position = -1;
  dao::Value field_value;
  dao::Value second_value;
};
// The number of rows of the query `source` (its "?" marks bound to `parameters`), or -1 when it
// cannot be opened. With `field`, `field_value` gets that field of the first row (and
// `second_value` the `second_field`'s); with `criteria`, `position` gets the position from 0 of
// the first row that meets them (-1 for none). A failure is written to the upgrade log as
// "modGlob.RecNum: " + its description, and the count reached so far is the answer.
RecNumResult RecNum(platform::Env& env, dao::Database& db, const RecNumQuery& query);

// `templ` with each placeholder replaced by its value, the pairs in order, letter case ignored;
// inserted values are not scanned again.
std::string ReplacePlaceholders(const std::string& templ,
                                const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace halv::dbupgrade
