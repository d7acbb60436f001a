// own
#include "core/numberformat.h"
#include "core/exceptions.h"

// std
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace mirume {

namespace {

// Above this the fixed forms would only append zeros that no caller shows.
constexpr int MaxDecimals = 18;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as sign, significant digits and power of ten: value = ±Digits × 10^Exponent.
struct TDecimal
{
    bool Negative = false;
    std::string Digits;        // no leading zeros; empty for zero
    std::int64_t Exponent = 0;
};

// Accepts [sign] digits [. digits] [e|E [sign] digits] with at least one mantissa digit;
// a "." with digits on one side only ("1.", ".5") is a number too.
std::optional<TDecimal> ScanDecimal(std::string_view text)
{
    text = TrimBlanks(text);
    TDecimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.Negative = text[i++] == '-';
    bool anyDigit = false;
    std::int64_t fractionDigits = 0;
    auto takeDigit = [&](char c) {
        anyDigit = true;
        if (d.Digits.empty() && c == '0') return;
        d.Digits += c;
    };
    while (i < text.size() && IsDigit(text[i])) takeDigit(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            takeDigit(text[i++]);
            ++fractionDigits;
        }
    }
    if (!anyDigit) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        while (i < text.size() && IsDigit(text[i])) {
            // Saturate: any exponent this large already decides zero or overflow.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i++] - '0'), 1'000'000'000);
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    // Leading zeros of the fraction were dropped from Digits but still count as places.
    d.Exponent = exponent - fractionDigits;
    if (d.Digits.empty()) d.Exponent = 0;
    return d;
}

// Rounds a decimal to ten-thousandths, ties to even; nothing when it does not fit.
std::optional<Currency> DecimalToCurrency(const TDecimal &d)
{
    if (d.Digits.empty()) return Currency();
    const std::int64_t shift = d.Exponent + 4;   // power of ten applied to Digits to get raw counts
    const auto length = static_cast<std::int64_t>(d.Digits.size());
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    auto append = [&](int digit) {
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        return true;
    };
    if (shift >= 0) {
        if (length + shift > 20) return std::nullopt;
        for (char c : d.Digits)
            if (!append(c - '0')) return std::nullopt;
        for (std::int64_t k = 0; k < shift; ++k)
            if (!append(0)) return std::nullopt;
    } else {
        const std::int64_t kept = length + shift;   // digits left of the ten-thousandths point
        if (kept > 20) return std::nullopt;
        for (std::int64_t k = 0; k < kept; ++k)
            if (!append(d.Digits[k] - '0')) return std::nullopt;
        // Rounding looks at the dropped digits: above, below or exactly one half.
        int compared = -1;
        if (kept >= 0) {
            const char first = d.Digits[kept];
            if (first > '5') {
                compared = 1;
            } else if (first == '5') {
                compared = 0;
                for (std::int64_t k = kept + 1; k < length; ++k)
                    if (d.Digits[k] != '0') { compared = 1; break; }
            }
        }
        if (compared > 0 || (compared == 0 && (magnitude & 1) != 0)) {
            if (magnitude == limit) return std::nullopt;
            ++magnitude;
        }
    }
    if (!d.Negative && magnitude == limit) return std::nullopt;
    const std::int64_t raw = d.Negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return Currency::FromRaw(raw);
}

locale_t CLocale()
{
    // Number texts in files always use "."; the user's locale must not change that.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string NonFinite(double value)
{
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Sign, significant digits (no point) and decimal exponent of the first digit, from the
// scientific form "d.ddde±x" that std::to_chars writes.
struct TScientific
{
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

TScientific SplitScientific(std::string_view text)
{
    TScientific s;
    if (!text.empty() && text.front() == '-') {
        s.Negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') s.Digits += c;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), s.Exponent);
    return s;
}

TScientific Scientific(double value, std::optional<int> precision)
{
    char buffer[64];
    const auto result = precision ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, *precision)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return SplitScientific(std::string_view(buffer, result.ptr - buffer));
}

// digits × 10^(exponent − digits + 1) written without exponent, with exactly `decimals`
// places; digits already hold every digit to show.
std::string PlainText(bool negative, const std::string &digits, int exponent, int decimals)
{
    std::string whole, fraction;
    const int pointAfter = exponent + 1;   // digits before the decimal point
    for (int k = 0; k < static_cast<int>(digits.size()); ++k) {
        if (k < pointAfter) whole += digits[k];
        else fraction += digits[k];
    }
    if (pointAfter > static_cast<int>(digits.size())) whole.append(pointAfter - digits.size(), '0');
    if (pointAfter < 0) fraction.insert(0, -pointAfter, '0');
    if (whole.empty()) whole.push_back('0');
    fraction.resize(decimals, '0');
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (negative && !zero) ? "-" : "";
    text += whole;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

std::string WithoutTrailingZeros(std::string digits)
{
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

} // namespace

std::string FormatFixed(Currency value, int decimals)
{
    decimals = std::clamp(decimals, 0, MaxDecimals);
    const std::int64_t raw = value.Raw();
    std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const int kept = std::min(decimals, 4);
    std::uint64_t divisor = 1;
    for (int k = kept; k < 4; ++k) divisor *= 10;
    std::uint64_t quotient = magnitude / divisor;
    const std::uint64_t remainder = magnitude % divisor;
    if (divisor > 1 && (remainder * 2 > divisor || (remainder * 2 == divisor && (quotient & 1) != 0))) ++quotient;
    const std::string digits = std::to_string(quotient);
    // quotient counts units of 10^-kept: its last `kept` digits are the fraction.
    return PlainText(raw < 0, digits, static_cast<int>(digits.size()) - 1 - kept, decimals);
}

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, MaxDecimals);
    if (value == 0) return PlainText(false, "0", 0, decimals);
    TScientific s = Scientific(value, 17);   // 18 significant digits
    // Digits before the cut; the digit at the cut decides, halves away from zero.
    const int kept = s.Exponent + 1 + decimals;
    if (kept < 0) return PlainText(false, "0", 0, decimals);
    if (kept >= static_cast<int>(s.Digits.size())) return PlainText(s.Negative, s.Digits, s.Exponent, decimals);
    std::string digits = s.Digits.substr(0, kept);
    if (s.Digits[kept] >= '5') {
        int k = kept - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits.insert(0, 1, '1');
            ++s.Exponent;
        }
    }
    if (digits.empty()) return PlainText(false, "0", 0, decimals);
    return PlainText(s.Negative, digits, s.Exponent, decimals);
}

std::string ShortestDecimal(Currency value)
{
    // Straight from the ten-thousandths: a save file writes twenty of these a dish.
    const std::int64_t raw = value.Raw();
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string text = raw < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        char digits[5] = {char('0' + fraction / 1000), char('0' + fraction / 100 % 10), char('0' + fraction / 10 % 10),
                          char('0' + fraction % 10), 0};
        int length = 4;
        while (digits[length - 1] == '0') --length;
        text.append(1, '.').append(digits, static_cast<std::size_t>(length));
    }
    return text;
}

std::string ShortestDecimal(double value)
{
    if (!std::isfinite(value)) return NonFinite(value);
    if (value == 0) return "0";
    TScientific s = Scientific(value, std::nullopt);   // shortest text that reads back exactly
    if (s.Digits.size() > 15) s = Scientific(value, 14);
    const std::string digits = WithoutTrailingZeros(s.Digits);
    const int decimals = std::max(0, static_cast<int>(digits.size()) - 1 - s.Exponent);
    return PlainText(s.Negative, digits, s.Exponent, decimals);
}

// The common master and save-file form, [-]digits[.digits] with at most four decimals and
// fourteen integer digits, read straight into ten-thousandths; nothing for anything else.
std::optional<Currency> TryPlainCurrency(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::int64_t raw = 0;
    std::size_t integerDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++integerDigits) {
        if (integerDigits == 14) return std::nullopt;   // before the product could overflow
        raw = raw * 10 + (text[i] - '0');
    }
    if (integerDigits == 0) return std::nullopt;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++decimals) {
            if (decimals == 4) return std::nullopt;
            raw = raw * 10 + (text[i] - '0');
        }
    }
    if (i != text.size()) return std::nullopt;
    for (; decimals < 4; ++decimals) raw *= 10;
    return Currency::FromRaw(negative ? -raw : raw);
}

std::optional<Currency> TryParseCurrency(std::string_view text)
{
    if (const std::optional<Currency> plain = TryPlainCurrency(text)) return plain;
    const std::optional<TDecimal> d = ScanDecimal(text);
    if (!d) return std::nullopt;
    return DecimalToCurrency(*d);
}

Currency ParseCurrencyOrZero(std::string_view text)
{
    return TryParseCurrency(text).value_or(Currency());
}

std::optional<double> TryParseReal(std::string_view text)
{
    if (!ScanDecimal(text)) return std::nullopt;
    const std::string trimmed(TrimBlanks(text));
    const double value = strtod_l(trimmed.c_str(), nullptr, CLocale());
    // An overflow is no number of the range; an underflow just reads as (nearly) zero.
    if (std::isinf(value)) return std::nullopt;
    return value;
}

double ParseReal(std::string_view text)
{
    if (const std::optional<double> value = TryParseReal(text)) return *value;
    throw EConvertError::NotFloat(std::string(text));
}

std::optional<int> TryParseInt(std::string_view text)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : text) {
        int digit;
        if (IsDigit(c)) digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

int ParseInt(std::string_view text)
{
    if (const std::optional<int> value = TryParseInt(text)) return *value;
    throw EConvertError::NotInteger(std::string(text));
}

int ParseIntOrDefault(std::string_view text, int fallback)
{
    return TryParseInt(text).value_or(fallback);
}

// General format with 15 significant digits. The digits are rounded half away from zero on
// the 18-digit decimal expansion, and fixed notation is used while the decimal exponent E
// (value = 0.d1d2… × 10^E) lies in -3..15, scientific notation otherwise.
std::string FormatGeneral(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? "0" : (std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF"));

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
    std::string_view text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::string digits;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (IsDigit(text[i]))
            digits += text[i];
    int exponent = 0;
    if (i < text.size())
        std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // exponent now belongs to d.ddd…; E of 0.dddd… is one more.
    int e = exponent + 1;

    constexpr std::size_t Precision = 15;
    const bool roundUp = digits.size() > Precision && digits[Precision] >= '5';
    digits.resize(Precision);
    if (roundUp) {
        std::size_t k = Precision;
        while (k > 0) {
            --k;
            if (digits[k] == '9') {
                digits[k] = '0';
                if (k == 0) {
                    digits.insert(digits.begin(), '1');
                    digits.pop_back();
                    ++e;
                }
            } else {
                ++digits[k];
                break;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (e > static_cast<int>(Precision) || e < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(e - 1);
    } else if (e <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e), '0');
        out += digits;
    } else if (digits.size() <= static_cast<std::size_t>(e)) {
        out += digits;
        out.append(static_cast<std::size_t>(e) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(e));
        out += '.';
        out.append(digits, static_cast<std::size_t>(e));
    }
    return out;
}

} // namespace mirume
