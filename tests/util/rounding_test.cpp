/*
 * Pins down rounding to the nearest integer with ties going to the even one, the overflow error at
 * the edges of long long, and the zero-padded number formats.
 */
#include "util/rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/error.h"

namespace halv::util {
namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  // The two large values are below 2^53, where a double still holds the half exactly, so they are
  // real ties: ...000.5 goes down to the even ...000 and ...001.5 up to ...002.
  const std::vector<std::pair<double, long long>> cases = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.0, 0},
      {-0.0, 0},
      {0.49999, 0},
      {0.50001, 1},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {-2.4, -2},
      {7.0, 7},
      {-7.0, -7},
      {1000000000000000.5, 1000000000000000},
      {1000000000000001.5, 1000000000000002},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(RoundHalfEven, OverflowIsAnError) {
  // 9223372036854775808.0 is 2^63, one more than LLONG_MAX. NaN has no integer value and is
  // refused with the same error.
  for (const double value :
       {1e19, -1e19, 9223372036854775808.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    try {
      RoundHalfEven(value);
      ADD_FAILURE() << value << " was rounded";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kErrOverflow) << value;
    }
  }
  // The range isn't symmetric: -2^63 is exactly LLONG_MIN and still fits.
  EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), LLONG_MIN);
}

TEST(Format, PadsWithZerosSignInFront) {
  struct Case {
    long n;
    std::string two, four;
  };
  // The width counts digits without the sign, so -5 becomes "-05". LONG_MIN has no positive
  // counterpart in a long, so it catches padding that simply negates the number.
  const std::vector<Case> cases = {
      {0, "00", "0000"},         {5, "05", "0005"},
      {12, "12", "0012"},        {123, "123", "0123"},
      {12345, "12345", "12345"}, {-5, "-05", "-0005"},
      {-123, "-123", "-0123"},   {LONG_MIN, std::to_string(LONG_MIN), std::to_string(LONG_MIN)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format00(c.n), c.two) << c.n;
    EXPECT_EQ(Format0000(c.n), c.four) << c.n;
  }
}

}  // namespace
}  // namespace halv::util
