// own
#include "ui/grid/displayformat.h"

// lower layers
#include "core/numberformat.h"

// std
#include <cmath>
#include <vector>

namespace mirume {

namespace {

// One section of a mask taken apart: literal text before and after the digits, and the
// digit places.
struct TMaskSection
{
    std::string Prefix;
    std::string Suffix;
    int MinIntDigits = 0;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Grouping = false;
    bool HasDigits = false;
};

// Splits at semicolons outside quotes and keeps the quote marks, because ParseSection reads them
// again. The vector starts with one entry, so sections[0] exists for every mask, and "0;;-" yields
// three sections, the middle one empty.
std::vector<std::string> SplitSections(std::string_view mask)
{
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : mask) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            sections.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            sections.back() += c;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

TMaskSection ParseSection(const std::string &section)
{
    TMaskSection parsed;
    bool afterPoint = false;
    char quote = 0;
    for (char c : section) {
        // Literals met before the first digit place form the prefix; after it they go to the
        // suffix, even when more digit places follow. So "0-0" gives two integer places, an empty
        // prefix and the suffix "-".
        std::string &literal = parsed.HasDigits ? parsed.Suffix : parsed.Prefix;
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                literal += c;
            continue;
        }
        switch (c) {
        case '"':
        case '\'':
            quote = c;
            break;
        case '0':
        case '#':
            parsed.HasDigits = true;
            if (afterPoint) {
                ++parsed.MaxDecimals;
                // A "0" also makes the decimal places before it mandatory: "0.#0" ends with
                // MinDecimals 2, while "0.0#" ends with 1 of 2.
                if (c == '0')
                    parsed.MinDecimals = parsed.MaxDecimals;
            } else if (c == '0') {
                ++parsed.MinIntDigits;
            }
            break;
        case '.':
            if (afterPoint)
                literal += c;
            afterPoint = true;
            break;
        case ',':
            if (!afterPoint)
                parsed.Grouping = true;
            else
                literal += c;
            break;
        default:
            literal += c;
            break;
        }
    }
    return parsed;
}

std::string FormatMagnitude(const TMaskSection &mask, double magnitude)
{
    std::string fixed = FormatFixed(magnitude, mask.MaxDecimals);
    std::string whole = fixed;
    std::string fraction;
    if (const auto point = fixed.find('.'); point != std::string::npos) {
        whole = fixed.substr(0, point);
        fraction = fixed.substr(point + 1);
    }
    // Drops optional trailing zeros: with "0.0#", 1.5 is first written as "1.50" and then becomes
    // "1.5", where MinDecimals stops the loop.
    while (static_cast<int>(fraction.size()) > mask.MinDecimals && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // "#" places drop a zero integer part ("#.##" shows 0.5 as ".5"), "0" places pad.
    if (whole == "0" && mask.MinIntDigits == 0)
        whole.clear();
    if (static_cast<int>(whole.size()) < mask.MinIntDigits)
        whole = std::string(static_cast<std::size_t>(mask.MinIntDigits) - whole.size(), '0') + whole;
    // Built forwards rather than by inserting, which copies the tail once per separator.
    std::string digits;
    digits.reserve(whole.size() + whole.size() / 3 + fraction.size() + 1);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in front of a digit when the count of digits left is a multiple of
        // three; i > 0 keeps it from leading. For 1234567 that is at i = 1 (6 left) and i = 4 (3
        // left), giving 1,234,567. Zeros added as padding are grouped as well.
        if (mask.Grouping && i > 0 && (whole.size() - i) % 3 == 0)
            digits += ',';
        digits += whole[i];
    }
    if (!fraction.empty())
        digits += "." + fraction;
    return digits;
}

} // namespace

std::optional<std::string> FormatDisplayValue(std::string_view mask, std::string_view text)
{
    if (mask.empty())
        return std::nullopt;
    const std::optional<double> value = TryParseReal(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;

    const std::vector<std::string> sections = SplitSections(mask);
    const TMaskSection positive = ParseSection(sections[0]);
    const TMaskSection *chosen = &positive;
    TMaskSection negative;
    TMaskSection zero;
    bool ownNegativeSection = false;
    if (*value < 0 && sections.size() > 1 && !sections[1].empty()) {
        negative = ParseSection(sections[1]);
        chosen = &negative;
        ownNegativeSection = true;
    }
    const double magnitude = std::fabs(*value);
    // The zero section applies to values that show as zero in the first section.
    const std::string firstDigits = FormatMagnitude(positive, magnitude);
    // An empty result counts as zero too. With "0.00", -0.004 is written "0.00", so it takes the
    // zero section when there is a filled one and otherwise gets no minus sign.
    const bool showsAsZero = firstDigits.find_first_not_of("0.,") == std::string::npos;
    if (showsAsZero && sections.size() > 2 && !sections[2].empty()) {
        zero = ParseSection(sections[2]);
        chosen = &zero;
        ownNegativeSection = true;
    }
    // A section without digit places shows its literals alone: with the mask "0;0;none" a zero
    // value reads "none".
    if (!chosen->HasDigits)
        return chosen->Prefix + chosen->Suffix;
    std::string digits = FormatMagnitude(*chosen, magnitude);
    // The mask "#" turns 0 into an empty string, since its zero integer part is dropped and there
    // is no fraction.
    if (digits.empty())
        digits.push_back('0');
    const bool minus = *value < 0 && !ownNegativeSection && !showsAsZero;
    return chosen->Prefix + (minus ? "-" : "") + digits + chosen->Suffix;
}

} // namespace mirume
