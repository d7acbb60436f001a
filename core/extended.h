// core/extended.h — the 10-byte 80-bit extended-precision form in which the object stream
// keeps floating-point numbers: a 64-bit significand with an explicit integer bit, then a
// 15-bit biased exponent and the sign, little-endian. Computed in integers, so the result
// does not depend on what long double is on the build machine.
#pragma once

// std
#include <array>
#include <cstdint>

namespace mirume {

using TExtendedBytes = std::array<std::uint8_t, 10>;

// Exact: every double, subnormals, infinities and NaN payloads included, has an extended form.
TExtendedBytes DoubleToExtended(double value);

// Rounds to the nearest double, ties to even; too large gives infinity, too small a
// subnormal or zero of the same sign. A NaN keeps its sign and the top of its payload.
// Forms without the integer bit (which no writer produces) are read by their value.
double ExtendedToDouble(const TExtendedBytes &bytes);

} // namespace mirume
