// core/currency.h — the fixed-point decimal of every serving, nutrient, ratio and target:
// a signed 64-bit count of ten-thousandths. Conversions into it round half to even.
#pragma once

// std
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirume {

class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int whole) : FValue(static_cast<std::int64_t>(whole) * Scale) {}
    static constexpr Currency FromRaw(std::int64_t tenThousandths) { Currency c; c.FValue = tenThousandths; return c; }
    // Nearest ten-thousandth, ties to even; a value outside the range throws EMathError::Overflow.
    static Currency FromDouble(double value);

    constexpr std::int64_t Raw() const { return FValue; }
    double ToDouble() const { return static_cast<double>(FValue) / Scale; }

    // Products and quotients are rounded to a ten-thousandth, ties to even
    // (1.5 × 0.3333 = 0.49995 → 0.5). Division by zero throws EMathError::ZeroDivide.
    Currency operator*(Currency other) const;
    Currency operator/(Currency other) const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator-() const { return Currency() - *this; }   // checked: -min overflows
    Currency &operator+=(Currency other) { return *this = *this + other; }
    Currency &operator-=(Currency other) { return *this = *this - other; }
    Currency &operator*=(Currency other) { return *this = *this * other; }
    Currency &operator/=(Currency other) { return *this = *this / other; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t FValue = 0;
};

} // namespace mirume
