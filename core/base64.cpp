// own
#include "core/base64.h"

// std
#include <array>
#include <cstdint>

namespace mirume {

namespace {

// Converts between bytes and Base64 text, taking three bytes as four characters of six bits each.
// Encoding looks characters up in this alphabet, and decoding uses a reverse table derived from it
// at compile time, so the two directions cannot drift apart. Neither function reports an error:
// decoding ends at the first character outside the alphabet and returns what it has so far.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverse()
{
    std::array<std::int8_t, 256> table{};
    // 0 is the value of 'A', so bytes outside the alphabet need a mark of their own. '=' keeps the
    // -1 too.
    for (auto &entry : table) entry = -1;
    for (int k = 0; k < 64; ++k) table[static_cast<unsigned char>(Alphabet[k])] = static_cast<std::int8_t>(k);
    return table;
}

constexpr std::array<std::int8_t, 256> Reverse = MakeReverse();

} // namespace

std::string EncodeBase64(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 × 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the casts, a byte above 0x7F could be negative where char is signed, and its
        // sign bits would overwrite the rest of the group.
        const std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 2]);
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += Alphabet[group >> 6 & 63];
        text += Alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left, and the missing ones count as zero bits. Padding fills the
        // group to four characters: "M" becomes "TQ==" and "Ma" becomes "TWE=".
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += rest == 2 ? Alphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::string DecodeBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int value = Reverse[static_cast<unsigned char>(c)];
        // Padding, a line break or any other foreign character ends the data; whatever follows it
        // is ignored.
        if (value < 0) break;
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            bytes += static_cast<char>(group >> 16 & 0xFF);
            bytes += static_cast<char>(group >> 8 & 0xFF);
            bytes += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A partial group carries whole bytes only in its first 12 or 18 bits.
    if (count == 2) {
        // Two characters carry 12 bits, of which the top 8 are the byte: "TQ" is 19 and 16, so 19
        // × 64 + 16 = 1232, and shifting by 4 gives 77, the letter M. A single leftover character
        // has only 6 bits and yields nothing.
        bytes += static_cast<char>(group >> 4 & 0xFF);
    } else if (count == 3) {
        bytes += static_cast<char>(group >> 10 & 0xFF);
        bytes += static_cast<char>(group >> 2 & 0xFF);
    }
    return bytes;
}

} // namespace mirume
