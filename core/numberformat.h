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
// N is taken within 0..18; a value that rounds to zero is written without a minus.
std::string FormatFixed(Currency value, int decimals);
// "%.Nf" of a real: rounded on its 18-significant-digit decimal expansion, halves away from
// zero (0.125 → "0.13", 2.675 → "2.67"). N within 0..18, no minus on zero, NAN/INF/-INF.
std::string FormatFixed(double value, int decimals);

// Shortest decimal text, "." separator, no exponent: 1.5, 0, 12.3456, -3.
std::string ShortestDecimal(Currency value);
// Shortest text that reads back as the same value: 1, 0.5, 0.25; a value that needs more
// than 15 significant digits is written with 15 (0.1 + 0.2 → "0.3").
std::string ShortestDecimal(double value);

// The general format of a real: 15 significant digits rounded half away from zero on the
// 18-digit decimal expansion, fixed notation while the decimal exponent E of 0.d1d2… × 10^E
// lies in -3..15 ("0.001", "123456789012345"), else scientific ("1E15", "1.5E-7"); "0", "NAN",
// "INF", "-INF".
std::string FormatGeneral(double value);

// The texts ParseReal accepts, rounded on their exact decimal value to ten-thousandths, ties
// to even ("0.00025" → 0.0002); nothing when the text is not a number or out of range.
std::optional<Currency> TryParseCurrency(std::string_view text);
// A decimal number as Currency; 0 when the text is not a number.
Currency ParseCurrencyOrZero(std::string_view text);
// The whole text must be a decimal number: [sign] digits [. digits] [e [sign] digits], blanks
// around it allowed, "." whatever the locale; else (or beyond the range) EConvertError::NotFloat.
double ParseReal(std::string_view text);
std::optional<double> TryParseReal(std::string_view text);

// Decimal 32-bit integer (optional sign; blanks around it allowed; "$" or "0x" before
// hexadecimal digits), else EConvertError::NotInteger.
int ParseInt(std::string_view text);
std::optional<int> TryParseInt(std::string_view text);
int ParseIntOrDefault(std::string_view text, int fallback);

} // namespace mirume
