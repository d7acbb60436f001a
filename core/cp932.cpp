// own
#include "core/cp932.h"
#include "core/exceptions.h"

// std
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace mirume {

namespace {

// One converter per direction and thread: iconv_open is far dearer than a conversion.
class TConverter
{
public:
    TConverter(const char *to, const char *from) : FHandle(iconv_open(to, from))
    {
        // iconv_open signals failure with -1, not null. Throwing from the constructor means the
        // destructor never runs, so the invalid handle is not closed.
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw EEncodingError(std::string("文字コード変換 ") + from + " → " + to + " を利用できません。");
    }
    ~TConverter() { iconv_close(FHandle); }
    TConverter(const TConverter &) = delete;
    TConverter &operator=(const TConverter &) = delete;

    // Converts all of input; on a character that cannot be converted returns its offset.
    std::size_t Convert(std::string_view input, std::string &output)
    {
        // Puts the handle back into its initial state, because it is reused and the previous
        // conversion may have stopped in the middle.
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        output.clear();
        // A first guess that can be too small: ten half-width katakana are 10 bytes in CP932 but
        // 30 in UTF-8, and the buffer holds 28. The loop then doubles it to 56 and goes on with
        // the tenth.
        output.resize(input.size() * 2 + 8);
        char *in = const_cast<char *>(input.data());
        std::size_t inLeft = input.size();
        std::size_t done = 0;
        while (inLeft > 0) {
            // Worked out anew on each pass, since resize may move the buffer; only the offset in
            // done stays valid.
            char *out = output.data() + done;
            std::size_t outLeft = output.size() - done;
            const std::size_t r = iconv(FHandle, &in, &inLeft, &out, &outLeft);
            done = output.size() - outLeft;
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) {
                    output.resize(output.size() * 2);
                    continue;
                }
                output.resize(done);
                // Invalid and incomplete sequences both end here. iconv leaves in at the start of
                // the offending sequence, so the difference is its offset.
                return static_cast<std::size_t>(in - input.data());
            }
        }
        output.resize(done);
        return std::string_view::npos;
    }

    // Like Convert, into a scratch buffer used again and again: only the first bad offset counts.
    std::size_t Check(std::string_view input)
    {
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        char scratch[16384];
        char *in = const_cast<char *>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char *out = scratch;
            std::size_t outLeft = sizeof scratch;
            if (iconv(FHandle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
                return static_cast<std::size_t>(in - input.data());
        }
        return std::string_view::npos;
    }

private:
    iconv_t FHandle;
};

TConverter &Encoder()
{
    // One per thread because a handle carries conversion state. If the constructor throws, the
    // next call tries again.
    thread_local TConverter converter("CP932", "UTF-8");
    return converter;
}

TConverter &Decoder()
{
    thread_local TConverter converter("UTF-8", "CP932");
    return converter;
}

// Length of the UTF-8 sequence starting with c (1 for a stray byte).
std::size_t Utf8SequenceLength(unsigned char c)
{
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

char32_t DecodeUtf8At(std::string_view s, std::size_t pos)
{
    const auto c = static_cast<unsigned char>(s[pos]);
    const std::size_t n = Utf8SequenceLength(c);
    // A stray byte or a sequence cut off by the end of the text gives the value of its first byte
    // instead of reading past the end.
    if (n == 1 || pos + n > s.size()) return c;
    // Keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F, so cp goes
    // from 0x2 to 0x82 to 0x20AC.
    char32_t cp = c & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    return cp;
}

// Linux input methods follow the JIS mapping for these; CP932 holds the other code point.
std::string NormaliseForCp932(std::string_view utf8)
{
    struct Pair { std::string_view from, to; };
    static constexpr Pair pairs[] = {
        {"\u301C", "\uFF5E"}, {"\u2212", "\uFF0D"}, {"\u2016", "\u2225"}, {"\u2014", "\u2015"},
        {"\u00A2", "\uFFE0"}, {"\u00A3", "\uFFE1"}, {"\u00AC", "\uFFE2"},
    };
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        // ASCII and continuation bytes lie below 0xC2, so a match is tried only at a lead byte;
        // the lowest one in the table is that of U+00A2.
        if (static_cast<unsigned char>(utf8[i]) >= 0xC2) {
            for (const Pair &p : pairs) {
                if (utf8.substr(i, p.from.size()) == p.from) {
                    result += p.to;
                    i += p.from.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) result += utf8[i++];
    }
    return result;
}

bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string ToCp932(std::string_view utf8)
{
    // ASCII text is passed through byte for byte and needs no converter.
    if (IsAscii(utf8)) return std::string(utf8);
    const std::string normalised = NormaliseForCp932(utf8);
    std::string out;
    const std::size_t bad = Encoder().Convert(normalised, out);
    if (bad != std::string_view::npos) {
        // The offset counts in the normalised text, which may differ in length from the argument,
        // so the character must be read from there.
        const char32_t cp = DecodeUtf8At(normalised, bad);
        const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(normalised[bad]));
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        // A stray byte such as 0x80 is shown by its code alone, as U+0080.
        const std::string shown = n > 1 ? "「" + normalised.substr(bad, n) + "」" : "";
        throw EEncodingError("文字" + shown + "(" + code + ") はShift-JIS (CP932) で保存できません。");
    }
    return out;
}

std::string FromCp932(std::string_view cp932)
{
    if (IsAscii(cp932)) return std::string(cp932);
    std::string out;
    const std::size_t bad = Decoder().Convert(cp932, out);
    if (bad != std::string_view::npos)
        throw EEncodingError("Shift-JIS (CP932) として読めないバイトがあります (位置 " + std::to_string(bad) + ")。");
    return out;
}

std::size_t Cp932Length(std::string_view utf8)
{
    // Other text is converted in full just to be measured: "あA" is 4 bytes in UTF-8 and gives 3.
    if (IsAscii(utf8)) return utf8.size();
    return ToCp932(utf8).size();
}

std::size_t FirstNonCp932Offset(std::string_view cp932)
{
    // Files of this system are mostly ASCII, which is CP932 as it is: only the rest of a line
    // from its first other byte goes through the decoder. A line break is never part of a
    // double-byte character, so each such piece starts and ends between characters, and the
    // decoder reports the same first bad byte as over the whole text.
    const char *const begin = cp932.data();
    const char *const end = begin + cp932.size();
    const char *p = begin;
    while (p < end) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
        if (p == end) break;
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
        const std::size_t bad = Decoder().Check(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        if (bad != std::string_view::npos) return static_cast<std::size_t>(p - begin) + bad;
        p = lineEnd;
    }
    return std::string_view::npos;
}

} // namespace mirume
