// Currency amounts keep all four decimals over Jet's whole range, whichever way they reach the
// file and leave it, and SQL still counts them in units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

// Ten-thousandths: both ends of the range and their neighbours, the smallest steps, twelve and
// fifteen digits, and each side of 2^51, the largest amount the file keeps in units.
constexpr int64_t kLargestInUnits = (int64_t{1} << 51) - 1;
const std::vector<int64_t> kAmounts = {INT64_MIN,
                                       INT64_MAX,
                                       INT64_MAX - 1,
                                       1,
                                       -1,
                                       1234567890123456,
                                       9000000000000001,
                                       123456789,
                                       -9999,
                                       50000,
                                       0,
                                       kLargestInUnits,
                                       kLargestInUnits + 1,
                                       -kLargestInUnits,
                                       -kLargestInUnits - 1};

const char* kTable = "CREATE TABLE t (id LONG, c CURRENCY, CONSTRAINT pk PRIMARY KEY (id))";

class Currencies : public DaoTest {
 protected:
  // The amounts of `table` in the order of their ids, as the engine reads them.
  static std::vector<int64_t> Amounts(Database& db, const std::string& table) {
    std::vector<int64_t> out;
    auto rs = db.OpenRecordset("SELECT c FROM " + table + " ORDER BY id", dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
      const Value v = rs->Fields().Item(0).Value();
      EXPECT_EQ(v.GetKind(), Value::Kind::kCurrency) << ToText(v);
      out.push_back(v.GetKind() == Value::Kind::kCurrency ? v.AsCurrency().scaled : 0);
    }
    return out;
  }
};

TEST_F(Currencies, EveryAmountComesBackExactlyWhicheverWayItWent) {
  auto db = Create("t.mdb", {kTable, "CREATE TABLE p (id LONG, c CURRENCY)",
                             "CREATE TABLE u (c CURRENCY, id LONG)", "CREATE TABLE v (id LONG, c CURRENCY)"});
  {
    auto rs = db->OpenRecordset("t", dbOpenDynaset);
    for (std::size_t i = 0; i < kAmounts.size(); ++i) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(static_cast<int32_t>(i)));
      rs->Fields().Item("c").SetValue(Value(Currency{kAmounts[i]}));
      rs->Update();
    }
  }
  for (std::size_t i = 0; i < kAmounts.size(); ++i) {
    db->Execute("INSERT INTO p (id, c) VALUES (?, ?)", dbFailOnError,
                {Value(static_cast<int32_t>(i)), Value(Currency{kAmounts[i]})});
  }
  // The same columns in the same order, and in another order.
  db->Execute("INSERT INTO v SELECT * FROM t", dbFailOnError);
  db->Execute("INSERT INTO u SELECT * FROM t", dbFailOnError);
  Create("l.mdb", {kTable})->Close();
  auto td = db->CreateTableDef("lnk");
  td->SetConnect(";DATABASE=C:\\l.mdb");
  td->SetSourceTableName("t");
  db->TableDefs().Append(std::move(td));
  db->Execute("INSERT INTO lnk SELECT * FROM t", dbFailOnError);
  for (const char* table : {"t", "p", "u", "v", "lnk"})
    EXPECT_EQ(Amounts(*db, table), kAmounts) << table;
  db->Close();

  engine_.CompactDatabase("C:\\t.mdb", "C:\\k.mdb");
  auto compacted = engine_.OpenDatabase("C:\\k.mdb");
  EXPECT_EQ(Amounts(*compacted, "t"), kAmounts);
}

TEST_F(Currencies, StoredAmountsSortAndMatchOverTheWholeRange) {
  auto db = Create("t.mdb", {kTable});
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < kAmounts.size(); ++i) {
    db->Execute("INSERT INTO t VALUES (?, ?)", dbFailOnError,
                {Value(static_cast<int32_t>(i)), Value(Currency{kAmounts[i]})});
    order.push_back(i);
  }
  std::sort(order.begin(), order.end(),
            [](std::size_t a, std::size_t b) { return kAmounts[a] < kAmounts[b]; });
  std::vector<std::string> ids;
  for (std::size_t i : order)
    ids.push_back(std::to_string(i));
  EXPECT_EQ(Column(*db, "SELECT id FROM t ORDER BY c"), ids);
  for (int64_t amount : kAmounts) {
    db->Execute("UPDATE t SET id = id + 100 WHERE c = ?", dbFailOnError, {Value(Currency{amount})});
    EXPECT_EQ(db->RecordsAffected(), 1) << amount;
  }
}

TEST_F(Currencies, SqlComparesAndSumsAmountsInUnits) {
  // Amounts as SQL writes them, and as older files keep them: 12.5 and 7 in units.
  auto db = Create("t.mdb", {kTable, "INSERT INTO t VALUES (1, 12.5)", "INSERT INTO t VALUES (2, 7)"});
  db->Execute("INSERT INTO t VALUES (?, ?)", dbFailOnError, {Value(3), Value(Currency{25})});
  db->Execute("UPDATE t SET c = c + 1 WHERE c > 7");
  EXPECT_EQ(Amounts(*db, "t"), (std::vector<int64_t>{135000, 70000, 25}));
  EXPECT_EQ(Column(*db, "SELECT Sum(c) FROM t WHERE c >= 7"), std::vector<std::string>{"20.5"});
  EXPECT_EQ(Column(*db, "SELECT id FROM t WHERE c < 0.01"), std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace halv::dao::testing
