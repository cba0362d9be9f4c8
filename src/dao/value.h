#pragma once

// The value of a field or a property: one of the Jet data types, or Null. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <variant>

namespace halv::dao {

// A currency amount: the value times 10,000, as Jet keeps it (four decimals, exact).
struct Currency {
  int64_t scaled = 0;
  bool operator==(const Currency&) const = default;
};

// A date and time as Jet keeps it: days since 30 December 1899, the time as the fraction.
struct DateTime {
  double serial = 0;
  bool operator==(const DateTime&) const = default;
};

// Raw bytes of a binary field.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

class Value {
 public:
  enum class Kind {
    kNull,
    kBoolean,
    kByte,
    kInteger,
    kLong,
    kCurrency,
    kSingle,
    kDouble,
    kDate,
    kText,
    kBinary
  };

  Value() = default;  // Null
  Value(bool v) : v_(v) {}
  Value(uint8_t v) : v_(v) {}
  Value(int16_t v) : v_(v) {}
  Value(int32_t v) : v_(v) {}
  Value(Currency v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(DateTime v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(Bytes v) : v_(std::move(v)) {}

  static Value Null() { return Value(); }

  Kind GetKind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return v_.index() == 0; }

  // The held value; each requires the matching kind.
  bool AsBoolean() const { return std::get<bool>(v_); }
  uint8_t AsByte() const { return std::get<uint8_t>(v_); }
  int16_t AsInteger() const { return std::get<int16_t>(v_); }
  int32_t AsLong() const { return std::get<int32_t>(v_); }
  Currency AsCurrency() const { return std::get<Currency>(v_); }
  float AsSingle() const { return std::get<float>(v_); }
  double AsDouble() const { return std::get<double>(v_); }
  DateTime AsDate() const { return std::get<DateTime>(v_); }
  const std::string& AsText() const { return std::get<std::string>(v_); }
  std::string& MutableText() { return std::get<std::string>(v_); }
  const Bytes& AsBinary() const { return std::get<Bytes>(v_); }

  // Same kind and same value (Null equals Null).
  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, Currency, float, double, DateTime,
               std::string, Bytes>
      v_;
};

}  // namespace halv::dao
