// own
#include "foods/reading.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <algorithm>
#include <mecab.h>

namespace mirume {

namespace {

// The food table's separators, each three bytes in UTF-8.
constexpr std::string_view Separators[] = {"　", "［", "］", "（", "）", "＜", "＞", "・"};

// The last element of the list is the part being filled. A separator opens a new one only when
// that part has text, so leading and doubled separators give no empty parts: "A（B）・C" becomes "A",
// "B", "C".
std::vector<std::string> Parts(std::string_view name)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < name.size();) {
        bool separator = name[i] == ' ';
        std::size_t length = 1;
        for (std::string_view s : Separators)
            if (name.substr(i, s.size()) == s) {
                separator = true;
                length = s.size();
            }
        if (separator) {
            if (!parts.back().empty())
                parts.emplace_back();
        } else {
            // Text moves over byte by byte, and a multi-byte character is whole again once its
            // bytes are appended. A separator cannot match in the middle of one, because a UTF-8
            // lead byte never equals a continuation byte.
            parts.back().append(name.substr(i, length));
        }
        i += length;
    }
    // Only the last part can still be empty: after a closing bracket, or for a name without any
    // text.
    if (parts.back().empty())
        parts.pop_back();
    return parts;
}

} // namespace

std::string KatakanaToHiragana(std::string_view utf8)
{
    std::string out(utf8);
    // ァ (E3 82 A1) … ン (E3 83 B3), ヴ (E3 83 B4): the hiragana is 0x60 code points lower.
    for (std::size_t i = 0; i + 2 < out.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(out[i]), b1 = static_cast<unsigned char>(out[i + 1]),
                   b2 = static_cast<unsigned char>(out[i + 2]);
        if (b0 != 0xE3)
            continue;
        // ァ is E3 82 A1: 0x3000 + (2 << 6) + 0x21 = 0x30A1. Less 0x60 it is 0x3041, written back
        // as E3 81 81. The results stay within 0x3041–0x3094, so the lead byte E3 and the length
        // never change.
        unsigned code = 0x3000u + ((b1 & 0x3Fu) << 6) + (b2 & 0x3Fu);
        if (code >= 0x30A1 && code <= 0x30F4) {
            code -= 0x60;
            out[i + 1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out[i + 2] = static_cast<char>(0x80 | (code & 0x3F));
        }
        i += 2;
    }
    return out;
}

TReadingFixes LoadReadingFixes(const std::string &path)
{
    TReadingFixes fixes;
    if (!FileExists(path))
        return fixes;
    const std::string text = ReadFileBytes(path);
    int lineNo = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        // An empty written form must not get in: it would be found at position 0 of every part,
        // and ReadPart would call itself on the same text without end.
        if (tab == 0 || tab == std::string_view::npos || tab + 1 == line.size())
            throw Exception("よみの訂正 " + path + " の" + std::to_string(lineNo) + "行め: 表記 TAB よみ の形ではありません。");
        fixes.emplace_back(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    }
    return fixes;
}

struct TReadingMaker::TMecab
{
    mecab_t *FTagger = nullptr;
    ~TMecab()
    {
        if (FTagger)
            mecab_destroy(FTagger);
    }
};

TReadingMaker::TReadingMaker(TReadingFixes fixes) : FFixes(std::move(fixes))
{
    // Length is counted in bytes. ReadPart takes the first entry that matches, so a long word must
    // come before a shorter one it contains; entries of equal length keep their given order.
    std::stable_sort(FFixes.begin(), FFixes.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

// Defined here because destroying FMecab needs the complete TMecab, which the header only
// declares.
TReadingMaker::~TReadingMaker() = default;

std::string TReadingMaker::Read(std::string_view name)
{
    std::string reading;
    for (const std::string &part : Parts(name)) {
        if (!reading.empty())
            reading += ' ';
        reading += ReadPart(part);
    }
    return reading;
}

std::string TReadingMaker::ReadPart(const std::string &part)
{
    // The reviewed words are read first; the text between them goes to MeCab, so its context
    // stays as short as the word that was fixed.
    for (const auto &[written, read] : FFixes) {
        const std::size_t at = part.find(written);
        if (at != std::string::npos) {
            // Both recursive calls get text shorter than the part, so the recursion ends, and a
            // later occurrence of the same word is found in the rest.
            std::string before = at ? ReadPart(part.substr(0, at)) : std::string();
            const std::size_t rest = at + written.size();
            std::string after = rest < part.size() ? ReadPart(part.substr(rest)) : std::string();
            return before + read + after;
        }
    }
    if (!FMecab) {
        auto mecab = std::make_unique<TMecab>();
        mecab->FTagger = mecab_new2("-Oyomi");
        if (!mecab->FTagger)
            throw Exception(std::string("よみを作れません。MeCab と IPA 辞書 (mecab-ipadic-utf8) を開けませんでした: ") +
                            mecab_strerror(nullptr));
        // Stored only after the tagger has opened, so a failed attempt leaves FMecab null and the
        // next call tries again.
        FMecab = std::move(mecab);
    }
    const char *result = mecab_sparse_tostr(FMecab->FTagger, part.c_str());
    if (!result)
        throw Exception(std::string("よみを作れません: ") + mecab_strerror(FMecab->FTagger));
    // The result lies in a buffer the tagger owns and reuses at the next parse, hence the copy.
    std::string text(result);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return KatakanaToHiragana(text);
}

} // namespace mirume
