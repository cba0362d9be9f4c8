// Assigning values to fields converts them as Jet does, and fails as Jet does.

#include <gtest/gtest.h>

#include <cstdint>

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/errors.h"

namespace halv::dao {
namespace {

// A row is read in one of two ways. With `error` at 0 the converted value must equal `expected`;
// with another number the conversion must throw that error and `expected` is not looked at, so
// failing rows pass an empty Value() there only to reach the last member. `name` becomes the end
// of the test's name, so it must be unique and made of letters and digits.
struct Case {
  const char* name;
  Value input;
  int type;
  int size;
  Value expected;  // when it converts
  long error = 0;  // when it fails
};

class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, AsJetConverts) {
  const Case& c = GetParam();
  if (c.error != 0) {
    // FAIL() records a fatal failure and returns from the test, so a conversion that wrongly
    // succeeds cannot slip past the handler. Only Error is caught here; an exception of another
    // type goes on to GoogleTest and fails the test as well.
    try {
      ConvertForField(c.input, FieldTarget{"tbl", "fld", c.type, c.size});
      FAIL() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), c.error);
      // The number alone would not tell a user which value was refused, so the text must also name
      // the field and the table given in FieldTarget.
      EXPECT_NE(e.Description().find("'fld' v tabuľke 'tbl'"), std::string::npos) << e.Description();
    }
  } else {
    EXPECT_EQ(ConvertForField(c.input, FieldTarget{"tbl", "fld", c.type, c.size}), c.expected);
  }
}

// Dates are serials in days, with day 0 at 30 December 1899, and the fraction is the part of the
// day gone by: 45322 + 0.5 is noon on 31 January 2024.
const double k2024_01_31 = 45322;  // 31 January 2024
const double kNoon = 0.5;

// Currency counts ten-thousandths and a tie goes to the even neighbour: "0.00005" is 0.5 steps and
// becomes 0, "0.00015" is 1.5 and becomes 2, while "12.34567" is 123456.7 and becomes 123457. The
// range is that of int64_t, so "922337203685477.5807" still fits and one step more fails. Text
// sizes count characters: "čajník" takes 8 bytes in UTF-8 yet fits a size of 6.
INSTANTIATE_TEST_SUITE_P(
    Types, Conversion,
    ::testing::Values(
        Case{"NullStaysNull", Value(), dbLong, 0, Value()},
        Case{"TextToLong", Value("42"), dbLong, 0, Value(int32_t{42})},
        Case{"DoubleToLongRoundsHalfToEven", Value(2.5), dbLong, 0, Value(int32_t{2})},
        Case{"DoubleToLongRoundsUp", Value(3.5), dbLong, 0, Value(int32_t{4})},
        Case{"TrueToInteger", Value(true), dbInteger, 0, Value(int16_t{-1})},
        Case{"CommaDecimalToDouble", Value("1,5"), dbDouble, 0, Value(1.5)},
        Case{"TextNotNumberToLong", Value("abc"), dbLong, 0, Value(), kJetConversion},
        Case{"LongOutOfRange", Value(3e9), dbLong, 0, Value(), kJetConversion},
        Case{"ByteOutOfRange", Value(int32_t{256}), dbByte, 0, Value(), kJetConversion},
        Case{"NegativeByte", Value(int32_t{-1}), dbByte, 0, Value(), kJetConversion},
        Case{"IntegerOutOfRange", Value(int32_t{40000}), dbInteger, 0, Value(), kJetConversion},
        Case{"TextToCurrencyKeepsFourDecimals", Value("12.34567"), dbCurrency, 0, Value(Currency{123457})},
        Case{"TextToCurrencyRoundsHalfToEven", Value("0.00005"), dbCurrency, 0, Value(Currency{0})},
        Case{"TextToCurrencyRoundsHalfUpToEven", Value("0.00015"), dbCurrency, 0, Value(Currency{2})},
        Case{"TextWithExponentToCurrency", Value("-1.2345678e2"), dbCurrency, 0, Value(Currency{-1234568})},
        Case{"TextNotNumberToCurrency", Value("1.2.3"), dbCurrency, 0, Value(), kJetConversion},
        Case{"TextToCurrencyAtTheTop", Value("922337203685477.5807"), dbCurrency, 0,
             Value(Currency{INT64_MAX})},
        Case{"TextToCurrencyAtTheBottom", Value(" -922337203685477,5808"), dbCurrency, 0,
             Value(Currency{INT64_MIN})},
        Case{"TextPastTheTopOfCurrency", Value("922337203685477.5808"), dbCurrency, 0, Value(),
             kJetConversion},
        Case{"DoublePastTheTopOfCurrency", Value(922337203685477.6), dbCurrency, 0, Value(), kJetConversion},
        Case{"LongToText", Value(int32_t{-7}), dbText, 10, Value("-7")},
        Case{"TextFits", Value("čajník"), dbText, 6, Value("čajník")},
        Case{"TextTooLongCountsCharacters", Value("čajníky"), dbText, 6, Value(), kJetTextTooLong},
        Case{"MemoHasNoLimit", Value(std::string(70000, 'x')), dbMemo, 0, Value(std::string(70000, 'x'))},
        Case{"TextYesToBoolean", Value("Yes"), dbBoolean, 0, Value(true)},
        Case{"ZeroToBoolean", Value(0.0), dbBoolean, 0, Value(false)},
        Case{"TextMaybeToBoolean", Value("maybe"), dbBoolean, 0, Value(), kJetConversion},
        Case{"IsoTextToDate", Value("2024-01-31 12:00:00"), dbDate, 0, Value(DateTime{k2024_01_31 + kNoon})},
        Case{"SlovakTextToDate", Value("31.1.2024"), dbDate, 0, Value(DateTime{k2024_01_31})},
        Case{"ImpossibleDate", Value("2023-02-29"), dbDate, 0, Value(), kJetConversion},
        Case{"NumberToDate", Value(int32_t{45322}), dbDate, 0, Value(DateTime{k2024_01_31})},
        Case{"DateToText", Value(DateTime{k2024_01_31 + kNoon}), dbText, 50, Value("2024-01-31 12:00:00")},
        Case{"GuidTextNormalized", Value("0f8fad5b-d9cb-469f-a165-70867728950e"), dbGUID, 0,
             Value("{0F8FAD5B-D9CB-469F-A165-70867728950E}")},
        Case{"BadGuid", Value("0f8fad5b"), dbGUID, 0, Value(), kJetConversion},
        Case{"SingleOverflow", Value(1e300), dbSingle, 0, Value(), kJetConversion},
        Case{"BinaryTooLong", Value(Bytes{"12345"}), dbBinary, 4, Value(), kJetTextTooLong},
        Case{"BinaryToTextFails", Value(Bytes{"ab"}), dbText, 10, Value(), kJetConversion}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Takes a serial apart and puts it together again on the side of day zero where the sign and the
// fraction pull in different directions.
TEST(Dates, SerialsAndPartsAgreeAroundDayZero) {
  // Before 30 December 1899 the fraction still counts forward from midnight.
  const DateParts p = SerialToParts(-1.25);
  EXPECT_EQ(p.year, 1899);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 29);
  // The whole part -1 gives 29 December and the 0.25 is added to its midnight, hence six in the
  // morning. Plain arithmetic on -1.25 would land on 28 December at 18:00.
  EXPECT_EQ(p.hour, 6);
  EXPECT_DOUBLE_EQ(PartsToSerial(p), -1.25);
  // After day zero the fraction reads the same way: 0.75 of a day is 18 hours.
  EXPECT_EQ(StoredDateText(45322.75), "2024-01-31 18:00:00");
}

}  // namespace
}  // namespace halv::dao
