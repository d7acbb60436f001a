// own
#include "core/currency.h"
#include "core/exceptions.h"

// std
#include <cmath>
#include <limits>

namespace mirume {

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// numerator / denominator (denominator > 0) rounded to the nearest integer, ties to even.
Int128 DivideHalfEven(Int128 numerator, Int128 denominator)
{
    Int128 quotient = numerator / denominator;
    const Int128 remainder = numerator % denominator;   // carries the numerator's sign
    const Int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

Currency Checked(Int128 raw)
{
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        throw EMathError::Overflow();
    return Currency::FromRaw(static_cast<std::int64_t>(raw));
}

} // namespace

Currency Currency::FromDouble(double value)
{
    if (std::isnan(value)) throw EMathError::InvalidOp();
    if (std::isinf(value)) throw EMathError::Overflow();
    if (value == 0) return Currency();
    // Work on the exact binary value, mantissa × 2^exponent, so that only a true tie of
    // the double's own value is decided towards even.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const bool negative = value < 0;
    // |value| ≥ 2^63 / 10^4 can never fit; this also bounds the shift below.
    if (exponent > 10) throw EMathError::Overflow();
    Int128 scaled = static_cast<Int128>(mantissa) * Scale;   // < 2^67
    if (exponent >= 0) {
        scaled <<= exponent;
    } else if (exponent <= -70) {
        scaled = 0;   // far below half a ten-thousandth
    } else {
        scaled = DivideHalfEven(scaled, static_cast<Int128>(1) << -exponent);
    }
    return Checked(negative ? -scaled : scaled);
}

Currency Currency::operator*(Currency other) const
{
    return Checked(DivideHalfEven(static_cast<Int128>(FValue) * other.FValue, Scale));
}

Currency Currency::operator/(Currency other) const
{
    if (other.FValue == 0) throw EMathError::ZeroDivide();
    Int128 numerator = static_cast<Int128>(FValue) * Scale;
    Int128 denominator = other.FValue;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Checked(DivideHalfEven(numerator, denominator));
}

Currency Currency::operator+(Currency other) const
{
    return Checked(static_cast<Int128>(FValue) + other.FValue);
}

Currency Currency::operator-(Currency other) const
{
    return Checked(static_cast<Int128>(FValue) - other.FValue);
}

} // namespace mirume
