// Currency arithmetic, fixed and shortest number texts, number parsing and Base64.

// own
#include "core/base64.h"
#include "core/currency.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace mirume {
namespace {

// Pins down how numbers are held, rounded, written and read, plus Base64 in both directions.
// Currency values are compared by their raw 64-bit integer, which counts ten-thousandths, so no
// floating-point comparison can hide a wrong last digit. The rounding rules differ on purpose
// between the tests: Currency takes ties to even, while the fixed text of a double takes halves
// away from zero. Most tests walk a table of cases, and errors are compared by class name or by
// message.
constexpr std::int64_t MaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinRaw = std::numeric_limits<std::int64_t>::min();

// Builds a value from ten-thousandths without any rounding: Raw(15000) is 1.5, and MaxRaw is
// 922337203685477.5807.
Currency Raw(std::int64_t raw) { return Currency::FromRaw(raw); }

// Gives the class name of the error f throws, so a table can hold it as text and a base class does
// not pass for the expected one. A call that throws nothing yields a text that matches no row.
template <typename F>
std::string ErrorClassOf(F &&f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.ClassName();
    }
    return "no error";
}

TEST(Currency, FromDoubleRoundsTheExactBinaryValueTiesToEven)
{
    struct Case { const char *why; double value; std::int64_t raw; };
    // The tie is judged on the exact value of the double, not on its decimal spelling. 0.03125 *
    // 10000 is exactly 312.5 and goes to 312, but 0.00025 is stored slightly too large, so it
    // gives 3. Parsing the text "0.00025" gives 2 instead.
    const Case cases[] = {
        {"exact value", 1.5, 15000},
        {"1/32 is an exact tie: 312.5 goes to even", 0.03125, 312},
        {"3/32 is an exact tie: 937.5 goes to even", 0.09375, 938},
        {"a negative exact tie", -0.03125, -312},
        {"0.49995 as a double lies just above the tie", 0.49995, 5000},
        {"0.00015 as a double lies just below the tie", 0.00015, 1},
        {"0.00025 as a double lies just above the tie", 0.00025, 3},
        {"far below a ten-thousandth", 1e-300, 0},
        {"negative zero", -0.0, 0},
        {"largest whole value that fits", 922337203685477.0, 9223372036854770000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw);
    }
}

TEST(Currency, FromDoubleRejectsWhatCannotBeHeld)
{
    struct Case { const char *why; double value; const char *error; };
    // The first value would need the raw number 9223372036854780000, above the limit of
    // 9223372036854775807. NaN is in no range at all and has its own error class.
    const Case cases[] = {
        {"just beyond the range", 922337203685478.0, "EOverflow"},
        {"far beyond the range", -1e300, "EOverflow"},
        {"infinity", std::numeric_limits<double>::infinity(), "EOverflow"},
        {"not a number", std::nan(""), "EInvalidOp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ErrorClassOf([&] { Currency::FromDouble(c.value); }), c.error);
    }
}

TEST(Currency, ProductsAndQuotientsRoundTiesToEven)
{
    struct Case { const char *why; Currency result; std::int64_t raw; };
    // The operators run while this table is built, so an error thrown here would end the test
    // before a row is named. A product is scaled back by 10000: 15000 * 3333 = 49995000, then
    // 4999.5, then 5000. For MaxRaw / 2 times 20000 the intermediate needs more than 64 bits
    // although the result, MaxRaw - 1, fits.
    const Case cases[] = {
        {"serving 1.5 at ratio 0.3333: 4999.5 goes up to even", Raw(15000) * Raw(3333), 5000},
        {"2.5 ten-thousandths go down to even", Raw(25000) * Raw(1), 2},
        {"3.5 ten-thousandths go up to even", Raw(35000) * Raw(1), 4},
        {"negative product, symmetric", Raw(-15000) * Raw(3333), -5000},
        {"a product beyond 64 bits before the scale comes back", Raw(MaxRaw / 2) * Raw(20000), MaxRaw - 1},
        {"100 / 3", Currency(100) / Currency(3), 333333},
        {"half a ten-thousandth goes down to even", Raw(1) / Currency(2), 0},
        {"one and a half go up to even", Raw(3) / Currency(2), 2},
        {"negative divisor", Raw(3) / Currency(-2), -2},
        {"1 / -3", Currency(1) / Currency(-3), -3333},
        {"sum", Currency(2) + Raw(5), 20005},
        {"difference", Currency(2) - Raw(5), 19995},
        {"negation", -Raw(5), -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.result.Raw(), c.raw);
    }
}

TEST(Currency, ArithmeticOutsideTheRangeThrows)
{
    // A function pointer delays the operation until ErrorClassOf can catch its error; the lambdas
    // convert to it because they capture nothing.
    struct Case { const char *why; void (*run)(); const char *error; };
    // Raw(5000) is 0.5, so dividing by it doubles the largest value. Negating MinRaw fails because
    // the positive side of a 64-bit integer ends one lower.
    const Case cases[] = {
        {"division by zero", [] { (void)(Currency(1) / Currency(0)); }, "EZeroDivide"},
        {"zero divided by zero", [] { (void)(Currency(0) / Currency(0)); }, "EZeroDivide"},
        {"product too large", [] { (void)(Raw(MaxRaw) * Currency(2)); }, "EOverflow"},
        {"quotient too large", [] { (void)(Raw(MaxRaw) / Raw(5000)); }, "EOverflow"},
        {"sum too large", [] { (void)(Raw(MaxRaw) + Raw(1)); }, "EOverflow"},
        {"difference too small", [] { (void)(Raw(MinRaw) - Raw(1)); }, "EOverflow"},
        {"negation of the smallest value", [] { (void)(-Raw(MinRaw)); }, "EOverflow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ErrorClassOf(c.run), c.error);
    }
    Currency value(7);
    // EXPECT_THROW also accepts classes derived from EMathError, so this is looser than the names
    // above; the point here is the unchanged operand.
    EXPECT_THROW(value /= Currency(0), EMathError);
    EXPECT_EQ(value, Currency(7)) << "a failed operation leaves the operand as it was";
}

TEST(FormatFixed, CurrencyRoundsToTheDecimalsTiesToEven)
{
    struct Case { const char *why; std::int64_t raw; int decimals; const char *text; };
    // The sign is decided after rounding: -400 is -0.04, which becomes 0.0 without a minus. 9.9999
    // at two decimals carries into a new digit, 10.00. A negative count acts like 0, so 1.5 goes
    // to the even 2.
    const Case cases[] = {
        {"1850.5 goes down to even", 18505000, 0, "1850"},
        {"1851.5 goes up to even", 18515000, 0, "1852"},
        {"0.25 to one decimal", 2500, 1, "0.2"},
        {"0.35 to one decimal", 3500, 1, "0.4"},
        {"negative values are symmetric", -2500, 1, "-0.2"},
        {"beyond the tie rounds up", 2501, 1, "0.3"},
        {"a value rounding to zero has no minus", -400, 1, "0.0"},
        {"all four decimals", 123456, 4, "12.3456"},
        {"more decimals than held are zeros", 15000, 6, "1.500000"},
        {"carry into a new digit", 99999, 2, "10.00"},
        {"zero", 0, 2, "0.00"},
        {"the smallest value", MinRaw, 4, "-922337203685477.5808"},
        {"the largest value, rounded", MaxRaw, 0, "922337203685478"},
        {"negative decimals count as none", 15000, -3, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatFixed(Raw(c.raw), c.decimals), c.text);
    }
}

TEST(FormatFixed, RealRoundsItsEighteenDigitExpansionHalvesAwayFromZero)
{
    struct Case { const char *why; double value; int decimals; const char *text; };
    // Rounding starts from 18 significant digits, not from the exact binary value. 1000.005 lies
    // just below the half, but its 18 digits read as exactly the half, so it goes up; 2.675 still
    // shows 2.67499999999999982 and goes down. 0.125 gives 0.13 here, where ties to even would
    // give 0.12.
    const Case cases[] = {
        {"an exact half goes away from zero", 0.125, 2, "0.13"},
        {"a negative exact half too", -0.125, 2, "-0.13"},
        {"0.5 to a whole number", 0.5, 0, "1"},
        {"2.5 to a whole number", 2.5, 0, "3"},
        {"2.675 is 2.67499999999999982 in 18 digits", 2.675, 2, "2.67"},
        {"1000.005 is 1000.00500000000000 in 18 digits, though just below exactly", 1000.005, 2, "1000.01"},
        {"carry through nines", 99.96, 1, "100.0"},
        {"far below the last decimal", 0.0004, 2, "0.00"},
        {"a negative value rounding to zero has no minus", -0.004, 2, "0.00"},
        {"negative zero", -0.0, 1, "0.0"},
        {"the last kept digit rounds up from nothing", 0.006, 2, "0.01"},
        {"a large value is written out", 1e20, 1, "100000000000000000000.0"},
        {"no more than 18 decimals are written", 0.1, 20, "0.100000000000000006"},
        {"not a number", std::nan(""), 2, "NAN"},
        {"infinity", -std::numeric_limits<double>::infinity(), 2, "-INF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
    }
}

TEST(ShortestDecimal, CurrencyDropsTrailingZeros)
{
    struct Case { std::int64_t raw; const char *text; };
    // Zeros are dropped after the point alone: 1000000 raw is 100.0000 and becomes "100", with its
    // whole digits intact.
    const Case cases[] = {
        {15000, "1.5"}, {0, "0"}, {123456, "12.3456"}, {-30000, "-3"}, {1, "0.0001"},
        {-5000, "-0.5"}, {1000000, "100"}, {MinRaw, "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortestDecimal(Raw(c.raw)), c.text);
    }
}

TEST(ShortestDecimal, RealIsTheShortestTextOfAtMostFifteenDigitsWithoutExponent)
{
    struct Case { const char *why; double value; const char *text; };
    // 0.1 + 0.2 is 0.30000000000000004 as a double; cut to 15 digits it is 0.300000000000000, and
    // dropping the zeros leaves 0.3.
    const Case cases[] = {
        {"whole number", 1, "1"},
        {"half", 0.5, "0.5"},
        {"quarter", 0.25, "0.25"},
        {"negative whole number", -3, "-3"},
        {"negative zero", -0.0, "0"},
        {"0.1 + 0.2 needs 17 digits; 15 read as 0.3", 0.1 + 0.2, "0.3"},
        {"17 significant digits are cut to 15", 123456789012345.67, "123456789012346"},
        {"one third", 1.0 / 3, "0.333333333333333"},
        {"large values are written out", 1e20, "100000000000000000000"},
        {"small values are written out", 1.5e-7, "0.00000015"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ShortestDecimal(c.value), c.text);
    }
    for (double value : {0.1, 1.0 / 7, 12.3456, -98765.4321, 3e-10}) {
        SCOPED_TRACE(value);
        const double back = ParseReal(ShortestDecimal(value));
        // Fifteen significant digits are off by at most 5e-15 of the value, so the relative bound
        // of 1e-14 leaves a factor of two.
        EXPECT_LE(std::fabs(back - value), std::fabs(value) * 1e-14) << "reads back to 15 digits";
    }
}

TEST(ParseNumbers, CurrencyTextsRoundTiesToEven)
{
    struct Case { const char *why; const char *text; std::optional<std::int64_t> raw; };
    // Ties are judged on the decimal text, so a parser that went through double would fail here:
    // "0.00015" is exactly 1.5 ten-thousandths and gives 2, while the double gives 1. The range is
    // checked after rounding: ...477.58075 ends in 5807.5, which goes to the even 5808, one beyond
    // the largest value.
    const Case cases[] = {
        {"plain decimal", "1.5", 15000},
        {"four places, negative", "-12.3456", -123456},
        {"fourteen whole digits and four places", "99999999999999.9999", 999999999999999999},
        {"negative zero", "-0", 0},
        {"a lone minus", "-", std::nullopt},
        {"twenty whole digits, then garbage", "11111111111111111111\x01", std::nullopt},
        {"blanks and sign", " \t-2.25 ", -22500},
        {"plus sign", "+3", 30000},
        {"point without fraction", "1.", 10000},
        {"fraction without whole part", ".5", 5000},
        {"exponent", "1e2", 1000000},
        {"negative exponent", "1.5E-3", 15},
        {"0.49995 is a decimal tie: even", "0.49995", 5000},
        {"1.5 ten-thousandths: even is 2", "0.00015", 2},
        {"2.5 ten-thousandths: even is 2", "0.00025", 2},
        {"just beyond the tie", "0.000250001", 3},
        {"negative tie", "-0.00025", -2},
        {"leading zeros", "0000000000000000000000001", 10000},
        {"the largest value", "922337203685477.5807", MaxRaw},
        {"the smallest value", "-922337203685477.5808", MinRaw},
        {"one beyond the largest", "922337203685477.5808", std::nullopt},
        {"huge exponent", "1e400", std::nullopt},
        {"tiny exponent", "1e-400", 0},
        {"rounding up past the largest", "922337203685477.58075", std::nullopt},
        {"empty", "", std::nullopt},
        {"only blanks", "   ", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"comma separator", "1,5", std::nullopt},
        {"two points", "1.5.2", std::nullopt},
        {"exponent without digits", "1e", std::nullopt},
        {"lone point", ".", std::nullopt},
        {"two signs", "--1", std::nullopt},
        {"inner blank", "1 2", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"full-width digit", "\uFF11", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<Currency> value = TryParseCurrency(c.text);
        // Fatal, so that past this line both optionals are filled or both empty and *c.raw can be
        // read.
        ASSERT_EQ(value.has_value(), c.raw.has_value());
        if (value) {
            EXPECT_EQ(value->Raw(), *c.raw);
        }
        EXPECT_EQ(ParseCurrencyOrZero(c.text).Raw(), c.raw.value_or(0));
    }
}

TEST(ParseNumbers, RealNeedsTheWholeTextToBeADecimalNumber)
{
    struct Case { const char *text; double value; };
    // Too small and too large are treated differently: "1e-400" is accepted as 0, while "1e400" is
    // refused below.
    const Case accepted[] = {{"1.5", 1.5}, {" -2e3 ", -2000}, {"1.", 1}, {".25", 0.25}, {"1e-400", 0}};
    for (const Case &c : accepted) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseReal(c.text), c.value);
    }
    for (const char *text : {"", "abc", "1.5x", "1e400", "inf", "nan", "0x1p3", "1,5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TryParseReal(text).has_value());
        try {
            ParseReal(text);
            // Reached when ParseReal accepts the text. It records a failure without throwing, so
            // the handler below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' は浮動小数点数値ではありません。");
        }
    }
}

TEST(ParseNumbers, IntegerIsDecimalOrDollarOrZeroXHexadecimal)
{
    struct Case { const char *text; std::optional<int> value; };
    // The limits apply to the signed value, so -2147483648 is read though its positive counterpart
    // is refused. "$80000000" is 2147483648 and is refused too, not taken as the bit pattern of a
    // negative number.
    const Case cases[] = {
        {"42", 42}, {" -7 ", -7}, {"+5", 5}, {"$FF", 255}, {"0x1f", 31}, {"0X1F", 31}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"12abc", std::nullopt}, {"1.0", std::nullopt},
        {"", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt}, {"- 1", std::nullopt},
        {"$G", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryParseInt(c.text), c.value);
        // No row holds -99 as a value, so getting it back shows that the default was used.
        EXPECT_EQ(ParseIntOrDefault(c.text, -99), c.value.value_or(-99));
    }
    try {
        ParseInt("12abc");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'12abc' は整数値ではありません。");
    }
}

TEST(Base64, EncodesTheStandardVectorsAndReadsThemBack)
{
    struct Case { std::string bytes, text; };
    // Three bytes make four characters, and the padding fills the last group: one byte left over
    // gives two equals signs, two bytes give one. The bytes FB FF split into the six-bit values
    // 62, 63 and 60, which brings both special characters, + and /, into the test.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes);
    }
    std::string all;
    // Includes the zero byte, which a conversion relying on a terminator would stop at. 256 is 85
    // * 3 + 1, so the text also ends in a padded group.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
}

TEST(Base64, InvalidTextGivesTheBytesOfItsValidPrefix)
{
    struct Case { const char *why; std::string text, bytes; };
    // Decoding stops at the first character outside the alphabet and keeps the whole bytes
    // gathered so far. In "Zm 9v" the two characters before the blank hold 12 bits: eight make
    // "f", the other four are dropped. A single leftover character holds six bits, too few for a
    // byte.
    const Case cases[] = {
        {"a foreign character ends the text", "Zm9v!Zm9v", "foo"},
        {"missing padding", "Zm9vYg", "foob"},
        {"a lone final character carries no byte", "Zm9vY", "foo"},
        {"padding ends the text", "Zg==Zm8=", "f"},
        {"a blank ends the text", "Zm 9v", "f"},
        {"bytes outside ASCII", "\xFF\x00Zg", ""},
        {"a line break ends the text", "Zm9v\r\nYmFy", "foo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes);
    }
}

} // namespace
} // namespace mirume
