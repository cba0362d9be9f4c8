#pragma once

// Rounding and number formats as the application's language gives them (CInt, Round, Format).

#include <string>

namespace halv::util {

// The language's run-time error "Overflow".
inline constexpr long kErrOverflow = 6;

// The nearest whole number, a tie going to the even neighbour ("banker's rounding", as CInt and
// Round do): 0.5 → 0, 1.5 → 2, 2.5 → 2, -0.5 → 0, -1.5 → -2. Throws halv::Error kErrOverflow for
// a value outside the range of long long (NaN included).
long long RoundHalfEven(double value);

// Format(n, "00") and Format(n, "0000"): the decimal digits padded with zeros to at least two or
// four digits, a minus sign in front of negative numbers ("-05"); longer numbers are kept whole.
std::string Format00(long n);
std::string Format0000(long n);

}  // namespace halv::util
