// own
#include "core/extended.h"

// std
#include <bit>

namespace mirume {

namespace {

constexpr std::uint64_t KIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t KDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr int KExtendedBias = 16383;
constexpr int KDoubleBias = 1023;

TExtendedBytes Pack(bool negative, int exponent, std::uint64_t significand)
{
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
    bytes[8] = static_cast<std::uint8_t>(top & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(top >> 8);
    return bytes;
}

} // namespace

TExtendedBytes DoubleToExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & KDoubleFraction;

    if (exponent == 0x7FF) return Pack(negative, 0x7FFF, KIntegerBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0) return Pack(negative, 0, 0);
        // A subnormal double is a normal extended number: shift its leading bit up to the
        // integer bit and lower the exponent by as much.
        const int shift = std::countl_zero(fraction);
        const int unbiased = -1074 + 63 - shift;
        return Pack(negative, unbiased + KExtendedBias, fraction << shift);
    }
    return Pack(negative, exponent - KDoubleBias + KExtendedBias, KIntegerBit | (fraction << 11));
}

double ExtendedToDouble(const TExtendedBytes &bytes)
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
    const unsigned top = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = static_cast<int>(top & 0x7FFF);
    const std::uint64_t sign = negative ? KIntegerBit : 0;

    if (exponent == 0x7FFF) {
        const std::uint64_t payload = significand & ~KIntegerBit;
        if (payload == 0) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
        std::uint64_t fraction = (payload >> 11) & KDoubleFraction;
        // A payload only in the low bits would vanish and turn the NaN into infinity.
        if (fraction == 0) fraction = std::uint64_t{1} << 51;
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | fraction);
    }
    if (significand == 0) return std::bit_cast<double>(sign);

    // value = significand × 2^(exponent − bias − 63); exponent 0 counts as 1 (denormals).
    const int leading = std::countl_zero(significand);
    significand <<= leading;
    const int unbiased = (exponent == 0 ? 1 : exponent) - KExtendedBias - leading;
    if (unbiased > KDoubleBias) return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));

    // Keep 53 bits for a normal result, fewer for a subnormal one; round the rest half to even.
    const bool subnormal = unbiased < 1 - KDoubleBias;
    const int shift = subnormal ? 11 + (1 - KDoubleBias - unbiased) : 11;
    if (shift > 64) return std::bit_cast<double>(sign);
    const std::uint64_t keepBits = shift == 64 ? 0 : significand >> shift;
    const std::uint64_t rest = shift == 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t kept = keepBits;
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;

    // A carry out of the fraction moves into the exponent field, which is the right result
    // both for a subnormal becoming normal and for the largest double becoming infinity.
    const std::uint64_t magnitude =
        subnormal ? kept : (static_cast<std::uint64_t>(unbiased + KDoubleBias - 1) << 52) + kept;
    return std::bit_cast<double>(sign | magnitude);
}

} // namespace mirume
