// core/numberformat.h — parsing and fixed-decimal formatting of numbers, in one place.
#pragma once

// own
#include "core/currency.h"

// std
#include <optional>
#include <string>
#include <string_view>

namespace mirume {

// "%.Nf" of a Currency: rounded to N decimals, ties to even (1850.5, N = 0 → "1850").
std::string FormatFixed(Currency value, int decimals);
// "%.Nf" of a real: rounded on its 18-significant-digit decimal expansion, halves away from zero.
std::string FormatFixed(double value, int decimals);

// Shortest decimal text, "." separator, no exponent: 1.5, 0, 12.3456, -3.
std::string ShortestDecimal(Currency value);
// Shortest text (up to 15 significant digits) that reads back as the same value: 1, 0.5, 0.25.
std::string ShortestDecimal(double value);

// A decimal number as Currency, or nothing when the text is not a number.
std::optional<Currency> TryParseCurrency(std::string_view text);
// A decimal number as Currency; 0 when the text is not a number.
Currency ParseCurrencyOrZero(std::string_view text);
// The whole text must be a decimal number (blanks around it allowed); else EConvertError::NotFloat.
double ParseReal(std::string_view text);
std::optional<double> TryParseReal(std::string_view text);

// Decimal 32-bit integer (optional sign; blanks around it allowed), else EConvertError::NotInteger.
int ParseInt(std::string_view text);
std::optional<int> TryParseInt(std::string_view text);
int ParseIntOrDefault(std::string_view text, int fallback);

} // namespace mirume
