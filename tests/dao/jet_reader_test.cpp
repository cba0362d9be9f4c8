// The reader of genuine Jet and ACE files against mdb-export of the same public sample files.
//
// mdb-export runs with -H (no header), -b hex (binary as upper-case hex) and -T "%Y-%m-%d
// %H:%M:%S"; each of our values is printed the way libmdb prints it: booleans 1/0, integers in
// decimal, currency with four decimals, Single "%.8g", Double "%.16g", dates rounded to the
// second (libmdb prints "1900-01-00 00:00:00" for a serial below 0 or above 1e6), Null and an
// empty text both as an empty field. The CSV is parsed with its quotes.

#include "dao/jet/jet_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "dao/constants.h"
#include "dao/jet/jet_errors.h"
#include "support/slurp.h"
#include "support/temp_root.h"
#include "tools/run_program.h"

namespace halv::dao::jet {
namespace {

namespace fs = std::filesystem;

fs::path Sample(const std::string& name) {
  return fs::path(HALV_JET_SAMPLES) / name;
}

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
  }
  return rows;
}

std::string Printf(const char* format, auto value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string DateText(double serial) {
  if (serial < 0.0 || serial > 1e6)
    return "1900-01-00 00:00:00";
  using namespace std::chrono;
  const long day = static_cast<long>(serial);
  const long time = static_cast<long>((serial - static_cast<double>(day)) * 86400.0 + 0.5);
  const year_month_day ymd{sys_days{1899y / December / 30} + days{day}};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time / 3600,
                (time / 60) % 60, time % 60);
  return buf;
}

std::string ExportText(const Value& v) {
  switch (v.GetKind()) {
    case Value::Kind::kNull:
      return "";
    case Value::Kind::kBoolean:
      return v.AsBoolean() ? "1" : "0";
    case Value::Kind::kByte:
      return std::to_string(v.AsByte());
    case Value::Kind::kInteger:
      return std::to_string(v.AsInteger());
    case Value::Kind::kLong:
      return std::to_string(v.AsLong());
    case Value::Kind::kCurrency: {
      const int64_t s = v.AsCurrency().scaled;
      const uint64_t a = s < 0 ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
      return (s < 0 ? "-" : "") + std::to_string(a / 10000) +
             Printf(".%04u", static_cast<unsigned>(a % 10000));
    }
    case Value::Kind::kSingle:
      return Printf("%.8g", static_cast<double>(v.AsSingle()));
    case Value::Kind::kDouble:
      return Printf("%.16g", v.AsDouble());
    case Value::Kind::kDate:
      return DateText(v.AsDate().serial);
    case Value::Kind::kText:
      return v.AsText();
    case Value::Kind::kBinary: {
      std::string hex;
      for (unsigned char c : v.AsBinary().data)
        hex += Printf("%02X", static_cast<unsigned>(c));
      return hex;
    }
  }
  return "?";
}

struct SampleCase {
  const char* file;
  JetFormat format;
  std::size_t tables;
  std::size_t rows;  // of all tables together
};

class JetSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(JetSampleTest, EveryRowEqualsMdbExport) {
  const SampleCase& c = GetParam();
  testing::TempRoot root;
  const fs::path file = Sample(c.file);
  const std::string before = testing::Slurp(file);
  auto reader = JetReader::Open(file.string());
  EXPECT_EQ(reader->Format(), c.format);
  ASSERT_EQ(reader->Tables().size(), c.tables);
  std::size_t rows_compared = 0;
  for (const JetTable& table : reader->Tables()) {
    const testing::Outcome out = testing::RunProgram(
        {"/usr/bin/mdb-export", "-H", "-b", "hex", "-T", "%Y-%m-%d %H:%M:%S", file.string(), table.name},
        root.Root());
    ASSERT_EQ(out.exit_code, 0) << out.err;
    const auto expected = ParseCsv(out.out);
    auto rows = reader->OpenRows(table.name);
    std::vector<Value> row;
    std::size_t n = 0;
    while (rows->Next(row)) {
      ASSERT_LT(n, expected.size()) << table.name;
      ASSERT_EQ(row.size(), table.fields.size());
      ASSERT_EQ(expected[n].size(), row.size()) << table.name << " row " << n;
      for (std::size_t f = 0; f < row.size(); ++f)
        EXPECT_EQ(ExportText(row[f]), expected[n][f])
            << table.name << " row " << n << " " << table.fields[f].name;
      ++n;
    }
    EXPECT_EQ(n, expected.size()) << table.name;
    rows_compared += n;
  }
  EXPECT_EQ(rows_compared, c.rows);
  EXPECT_EQ(testing::Slurp(file), before);
}

INSTANTIATE_TEST_SUITE_P(Samples, JetSampleTest,
                         ::testing::Values(SampleCase{"nwind.mdb", JetFormat::kJet3, 9, 4032},
                                           SampleCase{"DateTestDatabase.mdb", JetFormat::kJet4, 1, 6},
                                           SampleCase{"ASampleDatabase.accdb", JetFormat::kAce, 1, 65}));

TEST(JetReaderTest, FieldsCarryDaoTypes) {
  auto reader = JetReader::Open(Sample("nwind.mdb").string());
  auto field = [&](std::string_view table, std::string_view name) {
    for (const JetTable& t : reader->Tables())
      for (const JetField& f : t.fields)
        if (t.name == table && f.name == name)
          return f;
    ADD_FAILURE() << table << "." << name;
    return JetField{};
  };
  struct Expected {
    const char* table;
    const char* field;
    int type;
    int size;
    bool required;
  };
  for (const Expected& e : {Expected{"Products", "Discontinued", dbBoolean, 1, false},
                            Expected{"Products", "ProductName", dbText, 40, true},
                            Expected{"Products", "UnitPrice", dbCurrency, 8, false},
                            Expected{"Products", "UnitsInStock", dbInteger, 2, false},
                            Expected{"Order Details", "Discount", dbSingle, 4, true},
                            Expected{"Orders", "OrderDate", dbDate, 8, false},
                            Expected{"Categories", "Description", dbMemo, 0, false},
                            Expected{"Categories", "Picture", dbLongBinary, 0, false},
                            Expected{"Umsätze", "OrderID", dbLong, 4, false}}) {
    const JetField f = field(e.table, e.field);
    EXPECT_EQ(f.type, e.type) << e.field;
    EXPECT_EQ(f.size, e.size) << e.field;
    EXPECT_EQ(f.required, e.required) << e.field;
  }
}

TEST(JetReaderTest, OwnDatabaseIsNoJetFile) {
  EXPECT_FALSE(IsGenuineJet(std::string_view("SQLite format 3\0\0\0\0\0\0", 21)));
  EXPECT_TRUE(IsGenuineJet(testing::Slurp(Sample("nwind.mdb")).substr(0, kJetHeaderSize)));
}

// A damaged copy: every table and row read gives an error naming the file, and the copy is the
// same bytes afterwards.
struct DamageCase {
  const char* name;
  std::function<void(std::string&)> damage;
};

class JetDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JetDamageTest, ReadingFailsClearlyAndKeepsTheFile) {
  testing::TempRoot root;
  std::string bytes = testing::Slurp(Sample("nwind.mdb"));
  GetParam().damage(bytes);
  const fs::path copy = root.Put("drive_c/HalvDta.mdb", bytes);
  try {
    auto reader = JetReader::Open(copy.string());
    for (const JetTable& table : reader->Tables()) {
      auto rows = reader->OpenRows(table.name);
      std::vector<Value> row;
      while (rows->Next(row)) {
      }
    }
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kJetDatabaseDamaged) << e.Description();
    EXPECT_NE(e.Description().find(copy.string()), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("poškodená"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(testing::Slurp(copy), bytes);
}

constexpr std::size_t kJet3Page = 2048;

INSTANTIATE_TEST_SUITE_P(
    Damage, JetDamageTest,
    ::testing::Values(
        DamageCase{"TruncatedMidPage", [](std::string& b) { b.resize(b.size() - 1000); }},
        DamageCase{"TruncatedAtPage", [](std::string& b) { b.resize(b.size() / kJet3Page / 2 * kJet3Page); }},
        DamageCase{"CatalogueOverwritten",
                   [](std::string& b) { b.replace(2 * kJet3Page, kJet3Page, kJet3Page, '\xa5'); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace halv::dao::jet
