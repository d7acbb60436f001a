// own
#include "core/kanafold.h"

// std
#include <array>
#include <optional>

namespace mirume {

namespace {

// Half-width forms of U+30A1 ァ … U+30FC ー, in code point order.
constexpr std::array<const char *, 92> KatakanaHalfWidth = {
    "ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ", "ｶ", "ｶﾞ",
    "ｷ", "ｷﾞ", "ｸ", "ｸﾞ", "ｹ", "ｹﾞ", "ｺ", "ｺﾞ", "ｻ", "ｻﾞ", "ｼ", "ｼﾞ",
    "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ", "ﾀ", "ﾀﾞ", "ﾁ", "ﾁﾞ", "ｯ", "ﾂ",
    "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾊﾞ",
    "ﾊﾟ", "ﾋ", "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ",
    "ﾎﾟ", "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ｬ", "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ",
    "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ﾜ", "ﾜ", "ｲ", "ｴ", "ｦ", "ﾝ", "ｳﾞ",
    "ｶ", "ｹ", "ﾜﾞ", "ｲﾞ", "ｴﾞ", "ｦﾞ", "･", "ｰ",
};

// The half-width form of one code point, or none when it stays as it is.
const char *HalfWidthOf(char32_t c)
{
    if (c >= 0x3041 && c <= 0x3096)   // hiragana lie 0x60 below their katakana
        c += 0x60;
    if (c >= 0x30A1 && c <= 0x30FC)
        return KatakanaHalfWidth[c - 0x30A1];
    switch (c) {
    case 0x3099: case 0x309B: return "ﾞ";   // voiced sound marks, combining and spacing
    case 0x309A: case 0x309C: return "ﾟ";
    case 0x3001: return "､";
    case 0x3002: return "｡";
    case 0x300C: return "｢";
    case 0x300D: return "｣";
    default: return nullptr;
    }
}

// Decodes the code point at text[pos] and its length; none for bytes that are not UTF-8.
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        return std::make_pair(char32_t(lead), std::size_t(1));
    if ((lead & 0xE0) == 0xC0) { length = 2; c = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; c = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; c = lead & 0x07; }
    else return std::nullopt;
    if (pos + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    return std::make_pair(c, length);
}

} // namespace

std::string FoldKanaToHalfWidth(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto decoded = DecodeAt(text, pos);
        if (!decoded) {
            folded += text[pos++];
            continue;
        }
        if (const char *half = HalfWidthOf(decoded->first))
            folded += half;
        else
            folded += text.substr(pos, decoded->second);
        pos += decoded->second;
    }
    return folded;
}

} // namespace mirume
