#include "util/rounding.h"

#include <cmath>

#include "platform/error.h"

namespace halv::util {
namespace {

// Zero-padded decimal digits of `n`, with the sign in front of the padding.
std::string FormatPadded(long n, std::size_t digits) {
  // The magnitude as unsigned, so that the most negative long has one too.
  const unsigned long magnitude = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  std::string text = std::to_string(magnitude);
  if (text.size() < digits)
    text.insert(0, digits - text.size(), '0');
  return n < 0 ? "-" + text : text;
}

}  // namespace

long long RoundHalfEven(double value) {
  // Computed by hand instead of through the floating-point rounding mode, which other code may
  // have changed.
  const double lower = std::floor(value);
  const double fraction = value - lower;  // exact for every finite double
  double rounded = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
    rounded = lower + 1.0;
  // 2^63 is exactly representable; every double below it converts without overflow.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    throw Error(kErrOverflow,
                "Pretečenie: číslo " + std::to_string(value) + " je mimo rozsahu celých čísel.");
  }
  return static_cast<long long>(rounded);
}

std::string Format00(long n) {
  return FormatPadded(n, 2);
}

std::string Format0000(long n) {
  return FormatPadded(n, 4);
}

}  // namespace halv::util
