#pragma once

// The rows of a genuine Jet or ACE file as the real mdb-export prints them, and our values
// printed the same way, so that a reading or an import compares field by field.
//
// mdb-export runs with -H (no header), -b hex (binary as upper-case hex) and -T "%Y-%m-%d
// %H:%M:%S"; each of our values is printed the way libmdb prints it: booleans 1/0, integers in
// decimal, currency with four decimals, Single "%.8g", Double "%.16g", dates rounded to the
// second (libmdb prints "1900-01-00 00:00:00" for a serial below 0 or above 1e6), Null and an
// empty text both as an empty field. The CSV is parsed with its quotes.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dao/value.h"
#include "tools/run_program.h"

namespace halv::testing {

using CsvRows = std::vector<std::vector<std::string>>;

inline CsvRows ParseCsv(const std::string& text) {
  CsvRows rows;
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

// The rows of `table` of the genuine file `file`; an empty answer with `error` set when
// mdb-export fails.
inline CsvRows MdbExport(const std::filesystem::path& file, const std::string& table,
                         const std::filesystem::path& work_dir, std::string& error) {
  const Outcome out = RunProgram(
      {"/usr/bin/mdb-export", "-H", "-b", "hex", "-T", "%Y-%m-%d %H:%M:%S", file.string(), table}, work_dir);
  error = out.exit_code == 0 ? std::string() : out.err + " (exit " + std::to_string(out.exit_code) + ")";
  return out.exit_code == 0 ? ParseCsv(out.out) : CsvRows{};
}

namespace mdb_export_detail {

inline std::string Printf(const char* format, auto value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

inline std::string DateText(double serial) {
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

}  // namespace mdb_export_detail

inline std::string ExportText(const dao::Value& v) {
  using dao::Value;
  using mdb_export_detail::Printf;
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
      return mdb_export_detail::DateText(v.AsDate().serial);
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

}  // namespace halv::testing
