/*
 * Turns a value into the kind a field of a given type stores, or throws an error that names the
 * field and its table. ConvertForField branches on the target type and sends numeric targets
 * through ToNumber, text targets through ToText, and texts through the parser that suits the
 * target. The parsers report a bad text by their result; throwing is left to ConvertForField,
 * ToWhole and ToTextField. Dates pass through DateParts in both directions: PartsToSerial does not
 * check its input, so the date parsers call ValidParts first, and SerialToParts feeds both
 * formatters. The functions share constants but no changing state.
 */
#include "dao/convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dao/constants.h"
#include "dao/errors.h"
#include "platform/text.h"

namespace halv::dao {
namespace {

constexpr double kMinDate = -657434;        // 1 January 100
// 23:59:59 is about 0.999988 of a day, so the .99999 lets the last second of the year 9999 through
// and stops short of the next midnight.
constexpr double kMaxDate = 2958465.99999;  // 31 December 9999, 23:59:59
// 2^63, the first scaled amount past the top of Currency; -2^63 is its bottom.
constexpr double kScaledLimit = 9223372036854775808.0;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// A number written in a text: sign, digits, one decimal mark ("." or ","), an exponent.
std::optional<double> ParseNumber(std::string_view text) {
  std::string s(Trim(text));
  if (s.empty())
    return std::nullopt;
  bool mark = false;
  // Only these characters get through, because strtod by itself would also take "inf", "nan" and
  // hexadecimal forms such as "0x10". A second mark of either sort is refused, so "1,234.5" is no
  // number rather than a guess at digit grouping.
  for (char& c : s) {
    if (c == ',') {
      if (mark)
        return std::nullopt;
      c = '.';
      mark = true;
    } else if (c == '.') {
      if (mark)
        return std::nullopt;
      mark = true;
    } else if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text has to be consumed, which refuses "1e" and "1-2". A text too large for a
  // double, such as "1e999", becomes infinite and so counts as no number.
  if (end != s.c_str() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// An amount written in a text, scaled by 10,000 and rounded half to even as Jet rounds, read
// digit by digit: a double keeps only 15 or 16 of the 19 digits Currency has.
enum class Amount { kScaled, kNotNumber, kOutOfRange };
// Sets `scaled` only when it returns kScaled. "1.00015" gives the digits 100015 with 5 decimals,
// so the shift is -1: the last 5 is dropped, the 1 before it is odd, and the amount rounds up to
// 10002. "1.00005" keeps an even 0 and stays 10000.
Amount ParseCurrency(std::string_view text, int64_t& scaled) {
  std::string_view s = Trim(text);
  const bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+'))
    s.remove_prefix(1);
  std::string digits;  // of the whole part and the decimals, without the mark
  int decimals = 0;
  bool mark = false;
  while (!s.empty() && ((s.front() >= '0' && s.front() <= '9') || s.front() == '.' || s.front() == ',')) {
    if (s.front() == '.' || s.front() == ',') {
      if (mark)
        return Amount::kNotNumber;
      mark = true;
    } else {
      digits += s.front();
      decimals += mark ? 1 : 0;
    }
    s.remove_prefix(1);
  }
  // A sign or a mark alone is not an amount, but ".5" and "5." are, since one digit on either side
  // is enough.
  if (digits.empty())
    return Amount::kNotNumber;
  long exponent = 0;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    s.remove_prefix(1);
    const bool down = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
      s.remove_prefix(1);
    if (s.empty())
      return Amount::kNotNumber;
    for (; !s.empty() && s.front() >= '0' && s.front() <= '9'; s.remove_prefix(1)) {
      // Past a few hundred the exponent only says "zero" or "too large".
      exponent = std::min(exponent * 10 + (s.front() - '0'), 1000L);
    }
    exponent = down ? -exponent : exponent;
  }
  if (!s.empty())
    return Amount::kNotNumber;
  // The amount is digits * 10^shift ten-thousandths.
  const long shift = exponent - decimals + 4;
  bool up = false;
  if (shift < 0) {
    // Padded so that the digits dropped are exactly the places below a ten-thousandth and one
    // digit stays to round.
    const std::size_t drop = static_cast<std::size_t>(-shift);
    // For "5e-6" the shift is -2, so "5" is padded to "005"; "05" is dropped and the first 0 stays
    // as the digit to round. Without the padding the index of the kept digit would fall before the
    // start of the string.
    if (digits.size() <= drop)
      digits.insert(0, drop + 1 - digits.size(), '0');
    const std::string_view dropped = std::string_view(digits).substr(digits.size() - drop);
    const bool odd = (digits[digits.size() - drop - 1] - '0') % 2 == 1;
    // The search starts at the second dropped digit, since the first is compared with 5
    // separately. Any later digit but zero puts the amount past the half, and it then rounds up
    // whether the kept digit is odd or even.
    const bool past_half = dropped.find_first_not_of('0', 1) != std::string_view::npos;
    up = dropped.front() > '5' || (dropped.front() == '5' && (odd || past_half));
    digits.resize(digits.size() - drop);
  } else {
    // Twenty zeros already make any amount but zero too large.
    digits.append(static_cast<std::size_t>(std::min(shift, 20L)), '0');
  }
  // Leading zeros must go before the length is tested, or "00000000000000000001" would look too
  // large. For an amount of zero the search finds nothing, the minimum erases the whole string,
  // and the magnitude below stays 0.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  // Nineteen digits reach at most 9999999999999999999, which still fits in uint64_t even after
  // rounding up, so the sum below cannot wrap before it meets the limit.
  if (digits.size() > 19)
    return Amount::kOutOfRange;
  uint64_t magnitude = 0;
  for (char c : digits)
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  magnitude += up ? 1 : 0;
  // The negative side reaches one ten-thousandth further, as int64_t does.
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  if (magnitude > limit)
    return Amount::kOutOfRange;
  // The negation is done unsigned because 2^63, the magnitude of the lowest amount, has no
  // positive int64_t to negate.
  scaled = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return Amount::kScaled;
}

// The words are tried first, without regard to letter case; any other text has to be a number,
// where zero is false and the rest true.
std::optional<bool> ParseBoolean(std::string_view text) {
  const std::string s = text::FoldCase(Trim(text));
  if (s == "true" || s == "yes" || s == "on")
    return true;
  if (s == "false" || s == "no" || s == "off")
    return false;
  if (auto n = ParseNumber(text))
    return *n != 0;
  return std::nullopt;
}

// Days from 1 January 1970 in the Gregorian calendar, negative before it. Years are counted from
// March so that the leap day comes last and the month lengths follow one formula: April is month 1
// and starts after (153 * 1 + 2) / 5 = 31 days. A block of 400 years has 146097 days, and 719468
// moves the origin from 1 March of year 0.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of a 400-year block, 146096 -
  // 100 + 4 - 1 = 145999, which gives year 399; dividing 146096 directly would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Day 0 of the serials, which is -25569 counted from 1970. SerialToParts adds it and PartsToSerial
// subtracts it, so both must use the same value.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

// The year is tested first and the month before it indexes kDays. 29 February passes in 2000 but
// not in 1900, and a two-digit year fails, so no century is ever assumed.
bool ValidParts(const DateParts& p) {
  if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1)
    return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
  const int days = kDays[p.month - 1] + (p.month == 2 && leap ? 1 : 0);
  return p.day <= days && p.hour >= 0 && p.hour < 24 && p.minute >= 0 && p.minute < 60 && p.second >= 0 &&
         p.second < 60;
}

// Reads up to `max` digits; false when there is none.
bool Digits(std::string_view& s, int max, int& out) {
  int n = 0, v = 0;
  while (n < max && !s.empty() && s.front() >= '0' && s.front() <= '9') {
    v = v * 10 + (s.front() - '0');
    s.remove_prefix(1);
    ++n;
  }
  out = v;
  return n > 0;
}

// Consumes the character only when it matches, so that callers can try one separator after another
// on the same text.
bool Take(std::string_view& s, char c) {
  if (s.empty() || s.front() != c)
    return false;
  s.remove_prefix(1);
  return true;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
}

// "H:MM[:SS]" at the start of `s`.
bool ParseTime(std::string_view& s, DateParts& p) {
  if (!Digits(s, 2, p.hour) || !Take(s, ':') || !Digits(s, 2, p.minute))
    return false;
  if (Take(s, ':') && !Digits(s, 2, p.second))
    return false;
  return true;
}

// ToText asks for 7 digits of a Single and 15 of a Double, few enough to hide binary noise: 0.1 +
// 0.2 comes out as 0.3.
std::string FormatDouble(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

std::string FormatCurrency(Currency c) {
  const bool negative = c.scaled < 0;
  // Negated as unsigned, because the lowest scaled value has no positive counterpart in int64_t.
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(c.scaled) : static_cast<uint64_t>(c.scaled);
  std::string s = std::to_string(a / 10000);
  if (const uint64_t frac = a % 10000; frac != 0) {
    char buf[8];
    // The padding keeps the zeros after the mark: 10050 has the remainder 50, which becomes
    // "0050", then "005", and the text is "1.005". The trimming loop ends because the remainder is
    // not zero.
    std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
    std::string f = buf;
    while (f.back() == '0')
      f.pop_back();
    s += "." + f;
  }
  return negative ? "-" + s : s;
}

std::string FormatDate(double serial) {
  const DateParts p = SerialToParts(serial);
  char buf[32];
  const bool has_time = p.hour != 0 || p.minute != 0 || p.second != 0;
  // Only day 0 with a time is written as a time alone. Day 0 at midnight has no time to show and
  // keeps its date, "1899-12-30".
  if (p.year == 1899 && p.month == 12 && p.day == 30 && has_time) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else if (has_time) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  }
  return buf;
}

// Whole numbers of the integer types: rounded half to even, as Jet rounds.
Value ToWhole(const Value& value, const FieldTarget& t, double low, double high) {
  const auto n = ToNumber(value);
  if (!n)
    throw ConversionFailed(ToText(value), t.type, t.table, t.field);
  // Rounds before the range is tested, so for a Byte 255.4 is stored as 255 while 255.5 becomes
  // 256 and is refused. Halves go to the even neighbour in the default rounding mode: 2.5 gives 2
  // and 3.5 gives 4. The casts below rely on the range test, since a double outside the target
  // type has no defined result.
  const double r = std::nearbyint(*n);
  if (r < low || r > high)
    throw OutOfRange(ToText(value), t.type, t.table, t.field);
  switch (t.type) {
    case dbByte:
      return Value(static_cast<uint8_t>(r));
    case dbInteger:
      return Value(static_cast<int16_t>(r));
    default:
      return Value(static_cast<int32_t>(r));
  }
}

// Takes the value by value so that a text that fits is handed on rather than rebuilt. Binary data
// is refused because it has no text form to store.
Value ToTextField(Value value, const FieldTarget& t) {
  if (value.GetKind() == Value::Kind::kBinary)
    throw ConversionFailed("(binárne dáta)", t.type, t.table, t.field);
  if (value.GetKind() != Value::Kind::kText)
    value = Value(ToText(value));
  if (t.size > 0) {
    const std::string& s = value.AsText();
    // Counting characters only matters once the bytes could exceed the size.
    if (s.size() > static_cast<std::size_t>(t.size)) {
      const std::size_t length = text::Length(s);
      if (length > static_cast<std::size_t>(t.size))
        throw TextTooLong(length, t.size, t.table, t.field);
    }
  }
  return value;
}

}  // namespace

// A Currency turned into a double can lose its last digits, so ConvertForField handles Currency
// values and texts for a Currency field without coming here.
std::optional<double> ToNumber(const Value& value) {
  switch (value.GetKind()) {
    case Value::Kind::kBoolean:
      return value.AsBoolean() ? -1.0 : 0.0;
    case Value::Kind::kByte:
      return value.AsByte();
    case Value::Kind::kInteger:
      return value.AsInteger();
    case Value::Kind::kLong:
      return value.AsLong();
    case Value::Kind::kCurrency:
      return static_cast<double>(value.AsCurrency().scaled) / 10000.0;
    case Value::Kind::kSingle:
      return value.AsSingle();
    case Value::Kind::kDouble:
      return value.AsDouble();
    case Value::Kind::kDate:
      return value.AsDate().serial;
    case Value::Kind::kText:
      return ParseNumber(value.AsText());
    default:
      return std::nullopt;
  }
}

std::string ToText(const Value& value) {
  switch (value.GetKind()) {
    case Value::Kind::kNull:
      return "";
    case Value::Kind::kBoolean:
      return value.AsBoolean() ? "True" : "False";
    case Value::Kind::kByte:
      return std::to_string(value.AsByte());
    case Value::Kind::kInteger:
      return std::to_string(value.AsInteger());
    case Value::Kind::kLong:
      return std::to_string(value.AsLong());
    case Value::Kind::kCurrency:
      return FormatCurrency(value.AsCurrency());
    case Value::Kind::kSingle:
      return FormatDouble(value.AsSingle(), 7);
    case Value::Kind::kDouble:
      return FormatDouble(value.AsDouble(), 15);
    case Value::Kind::kDate:
      return FormatDate(value.AsDate().serial);
    case Value::Kind::kText:
      return value.AsText();
    case Value::Kind::kBinary:
      return value.AsBinary().data;
  }
  return "";
}

// A value already of the target kind is returned as it is, except that text and binary values are
// still measured against the field's size. Null leaves before any test, whatever the type.
Value ConvertForField(Value value, const FieldTarget& t) {
  if (value.IsNull())
    return value;
  const Value::Kind kind = value.GetKind();
  switch (t.type) {
    case dbBoolean: {
      if (kind == Value::Kind::kBoolean)
        return value;
      if (kind == Value::Kind::kText) {
        if (auto b = ParseBoolean(value.AsText()))
          return Value(*b);
        throw ConversionFailed(value.AsText(), t.type, t.table, t.field);
      }
      if (auto n = ToNumber(value))
        return Value(*n != 0);
      throw ConversionFailed(ToText(value), t.type, t.table, t.field);
    }
    case dbByte:
      if (kind == Value::Kind::kByte)
        return value;
      return ToWhole(value, t, 0, 255);
    case dbInteger:
      if (kind == Value::Kind::kInteger)
        return value;
      return ToWhole(value, t, -32768, 32767);
    case dbLong:
      if (kind == Value::Kind::kLong)
        return value;
      return ToWhole(value, t, -2147483648.0, 2147483647.0);
    case dbCurrency: {
      if (kind == Value::Kind::kCurrency)
        return value;
      if (kind == Value::Kind::kText) {
        int64_t scaled = 0;
        // Each case returns or throws, so the double arithmetic below sees only values that are
        // not texts.
        switch (ParseCurrency(value.AsText(), scaled)) {
          case Amount::kScaled:
            return Value(Currency{scaled});
          case Amount::kNotNumber:
            throw ConversionFailed(value.AsText(), t.type, t.table, t.field);
          case Amount::kOutOfRange:
            throw OutOfRange(value.AsText(), t.type, t.table, t.field);
        }
      }
      const auto n = ToNumber(value);
      if (!n)
        throw ConversionFailed(ToText(value), t.type, t.table, t.field);
      // Checked once scaled: near the top a double's step is wider than the last decimals, and
      // a scaled double past the range has no int64.
      const double scaled = std::nearbyint(*n * 10000.0);
      // Written as a negated test so that NaN, which fails both comparisons, is refused too. The
      // bottom is included and the top is not, because -2^63 fits in int64_t and 2^63 does not.
      if (!(scaled >= -kScaledLimit && scaled < kScaledLimit))
        throw OutOfRange(ToText(value), t.type, t.table, t.field);
      return Value(Currency{static_cast<int64_t>(scaled)});
    }
    case dbSingle: {
      if (kind == Value::Kind::kSingle)
        return value;
      const auto n = ToNumber(value);
      if (!n)
        throw ConversionFailed(ToText(value), t.type, t.table, t.field);
      // Has to come before the cast, which has no defined result for a finite double beyond the
      // range of float.
      if (std::fabs(*n) > FLT_MAX)
        throw OutOfRange(ToText(value), t.type, t.table, t.field);
      return Value(static_cast<float>(*n));
    }
    case dbDouble: {
      if (kind == Value::Kind::kDouble)
        return value;
      const auto n = ToNumber(value);
      if (!n)
        throw ConversionFailed(ToText(value), t.type, t.table, t.field);
      return Value(*n);
    }
    case dbDate: {
      if (kind == Value::Kind::kDate)
        return value;
      std::optional<double> serial;
      if (kind == Value::Kind::kText) {
        // The date forms are tried before a plain number. "12.5" is no date, as a second point is
        // missing, so it is read as the serial 12.5, noon on 11 January 1900.
        serial = ParseDate(value.AsText());
        if (!serial)
          serial = ParseNumber(value.AsText());
      } else if (kind != Value::Kind::kBinary) {
        serial = ToNumber(value);
      }
      if (!serial)
        throw ConversionFailed(ToText(value), t.type, t.table, t.field);
      if (*serial < kMinDate || *serial > kMaxDate)
        throw OutOfRange(ToText(value), t.type, t.table, t.field);
      return Value(DateTime{*serial});
    }
    case dbText:
    case dbMemo:
      return ToTextField(std::move(value), t);
    case dbGUID: {
      std::optional<std::string> guid;
      if (kind == Value::Kind::kText)
        guid = NormalizeGuid(value.AsText());
      // Sixteen raw bytes are accepted as well as a text, and the field gets the text form either
      // way. The first three groups are stored low byte first and so are read backwards: bytes 00
      // 11 22 33 44 55 66 77 begin the text as {33221100-5544-7766.
      if (kind == Value::Kind::kBinary && value.AsBinary().data.size() == 16) {
        const std::string& b = value.AsBinary().data;
        auto hex = [&](int i) {
          char buf[3];
          // The cast keeps bytes from 0x80 up from being sign-extended to eight digits, of which
          // the buffer would hold only the first two.
          std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b[i]));
          return std::string(buf);
        };
        guid = "{" + hex(3) + hex(2) + hex(1) + hex(0) + "-" + hex(5) + hex(4) + "-" + hex(7) + hex(6) + "-" +
               hex(8) + hex(9) + "-" + hex(10) + hex(11) + hex(12) + hex(13) + hex(14) + hex(15) + "}";
      }
      if (!guid)
        throw ConversionFailed(ToText(value), t.type, t.table, t.field);
      return Value(*guid);
    }
    case dbBinary:
    case dbLongBinary: {
      if (kind != Value::Kind::kBinary) {
        if (kind != Value::Kind::kText)
          throw ConversionFailed(ToText(value), t.type, t.table, t.field);
        // A text is taken as its raw bytes, with no decoding, and the size below then counts bytes
        // and not characters.
        value = Value(Bytes{value.AsText()});
      }
      const std::size_t n = value.AsBinary().data.size();
      if (t.size > 0 && n > static_cast<std::size_t>(t.size))
        throw TextTooLong(n, t.size, t.table, t.field);
      return value;
    }
    default:
      return value;
  }
}

// The fraction is used without its sign: -1.25 is day -1 at 06:00, that is 29 December 1899. It
// follows that 0.25 and -0.25 both give 06:00 on day 0.
DateParts SerialToParts(double serial) {
  // Whole seconds, rounded; the day part counts towards zero and the time forward from midnight.
  double day = std::trunc(serial);
  double seconds = std::nearbyint(std::fabs(serial - day) * 86400.0);
  // Rounding can fill the day completely: 1.999999 gives 86400 seconds, which has to become
  // midnight of day 2, as an hour of 24 would be no valid time.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += serial < 0 ? -1 : 1;
  }
  DateParts p;
  CivilFromDays(static_cast<int64_t>(day) + kEpoch, p.year, p.month, p.day);
  const int s = static_cast<int>(seconds);
  p.hour = s / 3600;
  p.minute = s / 60 % 60;
  p.second = s % 60;
  return p;
}

// Expects parts that ValidParts accepts. Before day 0 the time is subtracted, the reverse of what
// SerialToParts does: 06:00 on 29 December 1899 is -1 - 0.25 = -1.25.
double PartsToSerial(const DateParts& p) {
  const double day = static_cast<double>(DaysFromCivil(p.year, p.month, p.day) - kEpoch);
  const double time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
  return day >= 0 ? day + time : day - time;
}

// Fills exactly the 19 characters and adds no terminator, so the buffer must be used together with
// its length, as StoredDateText does.
void WriteStoredDate(double serial, char (&out)[kStoredDateLength]) {
  // Written by hand: every date of every row passes here on its way into the file.
  const DateParts p = SerialToParts(serial);
  // Writes from the last digit to the first, which pads with zeros: month 3 at position 5 puts '3'
  // at 6 and '0' at 5. Digits beyond the width are dropped, so a value has to fit its field.
  auto put = [&out](std::size_t at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
      out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, p.year, 4);
  out[4] = '-';
  put(5, p.month, 2);
  out[7] = '-';
  put(8, p.day, 2);
  out[10] = ' ';
  put(11, p.hour, 2);
  out[13] = ':';
  put(14, p.minute, 2);
  out[16] = ':';
  put(17, p.second, 2);
}

std::string StoredDateText(double serial) {
  char out[kStoredDateLength];
  WriteStoredDate(serial, out);
  return std::string(out, kStoredDateLength);
}

std::optional<double> ParseStoredDate(std::string_view text) {
  // The length is compared first, so the fixed positions exist when they are read. Once the
  // separators match there is no falling back to ParseDate: a wrong digit or an impossible date
  // gives nothing.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return ParseDate(text);
  }
  auto num = [&text](std::size_t at, std::size_t digits, int& out) {
    int v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9')
        return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    return true;
  };
  DateParts p;
  if (!num(0, 4, p.year) || !num(5, 2, p.month) || !num(8, 2, p.day) || !num(11, 2, p.hour) ||
      !num(14, 2, p.minute) || !num(17, 2, p.second) || !ValidParts(p)) {
    return std::nullopt;
  }
  return PartsToSerial(p);
}

// Reads the first number from a copy and lets the mark after it choose the form. The order of the
// parts depends on that mark: "3.4.2024" is 3 April, while "3/4/2024" is 4 March. Blanks may
// follow the points, as in "3. 4. 2024".
std::optional<double> ParseDate(std::string_view text) {
  std::string_view s = Trim(text);
  DateParts p;
  int a = 0, b = 0, c = 0;
  std::string_view probe = s;
  if (!Digits(probe, 4, a))
    return std::nullopt;
  if (!probe.empty() && probe.front() == ':') {
    // Starts again from the untouched `s`, since the number already read from the copy is the
    // hour. The date parts keep their defaults, day 0, so "6:00" gives 0.25.
    if (!ParseTime(s, p) || !s.empty())
      return std::nullopt;
  } else if (Take(probe, '-')) {
    if (!Digits(probe, 2, b) || !Take(probe, '-') || !Digits(probe, 2, c))
      return std::nullopt;
    p.year = a, p.month = b, p.day = c;
    s = probe;
  } else if (Take(probe, '.')) {
    SkipBlanks(probe);
    if (!Digits(probe, 2, b) || !Take(probe, '.'))
      return std::nullopt;
    SkipBlanks(probe);
    if (!Digits(probe, 4, c))
      return std::nullopt;
    p.day = a, p.month = b, p.year = c;
    s = probe;
  } else if (Take(probe, '/')) {
    if (!Digits(probe, 2, b) || !Take(probe, '/') || !Digits(probe, 4, c))
      return std::nullopt;
    p.month = a, p.day = b, p.year = c;
    s = probe;
  } else {
    return std::nullopt;
  }
  // After a date `s` stands behind it, and after a lone time it is empty, so only text left over
  // from a date is read here. It must be a complete time with nothing after it.
  if (s.data() != Trim(text).data() && !s.empty()) {
    if (!Take(s, 'T'))
      SkipBlanks(s);
    if (!s.empty() && (!ParseTime(s, p) || !s.empty()))
      return std::nullopt;
  }
  if (!ValidParts(p))
    return std::nullopt;
  return PartsToSerial(p);
}

// Braces are removed only as a pair; with just one the length is 37 and the text is refused.
std::optional<std::string> NormalizeGuid(std::string_view text) {
  std::string_view s = Trim(text);
  if (s.size() == 38 && s.front() == '{' && s.back() == '}')
    s = s.substr(1, 36);
  if (s.size() != 36)
    return std::nullopt;
  std::string out = "{";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Works both ways: a hyphen is required at these four positions and refused at the others.
    if (dash != (ch == '-'))
      return std::nullopt;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(ch)))
      return std::nullopt;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out + "}";
}

// A number without a case still gets a text that contains it, so a message about an unexpected
// type can be written without a further error.
std::string TypeName(int type) {
  switch (type) {
    case dbBoolean:
      return "Áno/Nie";
    case dbByte:
      return "Bajt";
    case dbInteger:
      return "Celé číslo";
    case dbLong:
      return "Dlhé celé číslo";
    case dbCurrency:
      return "Mena";
    case dbSingle:
      return "Desatinné číslo (jednoduchá presnosť)";
    case dbDouble:
      return "Desatinné číslo (dvojitá presnosť)";
    case dbDate:
      return "Dátum a čas";
    case dbBinary:
      return "Binárne";
    case dbText:
      return "Text";
    case dbLongBinary:
      return "Objekt OLE";
    case dbMemo:
      return "Memo";
    case dbGUID:
      return "GUID";
    default:
      return "neznámy typ " + std::to_string(type);
  }
}

}  // namespace halv::dao
