// own
#include "core/namesearch.h"
#include "core/kanafold.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// Half-width voiced and semi-voiced sound marks (U+FF9E, U+FF9F) in UTF-8: after folding, the
// second half of ｶﾞ and ﾊﾟ.
bool StartsWithSoundMark(std::string_view text)
{
    // The length check comes first, so a term ending at the end of the text, which leaves nothing
    // or too few bytes here, counts as unmarked.
    return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
           static_cast<unsigned char>(text[1]) == 0xBE &&
           (static_cast<unsigned char>(text[2]) == 0x9E || static_cast<unsigned char>(text[2]) == 0x9F);
}

} // namespace

std::vector<std::string> SearchTerms(std::string_view query)
{
    std::vector<std::string> terms;
    // Folding before splitting turns an ideographic space into a plain one, so it separates terms
    // too.
    const std::string folded = FoldForDishSearch(query);
    std::size_t pos = 0;
    while (pos < folded.size()) {
        const std::size_t start = folded.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos)
            break;
        // The last term has no blank after it; min turns npos into the text's length, which also
        // ends the loop.
        const std::size_t end = std::min(folded.find_first_of(" \t\r\n", start), folded.size());
        terms.push_back(folded.substr(start, end - start));
        pos = end;
    }
    return terms;
}

bool ContainsTerm(std::string_view name, std::string_view term)
{
    // A hit before a sound mark is passed over, not final: in ｶﾞｶ the term ｶ is rejected at byte 0
    // and found at byte 6.
    for (std::size_t pos = name.find(term); pos != std::string_view::npos; pos = name.find(term, pos + 1))
        if (!StartsWithSoundMark(name.substr(pos + term.size())))
            return true;
    return false;
}

bool MatchesTerms(std::string_view foldedName, const std::vector<std::string> &terms)
{
    // all_of is true for an empty list, so without the first test a blank query would match every
    // name.
    return !terms.empty() && std::all_of(terms.begin(), terms.end(),
                                         [&](const std::string &term) { return ContainsTerm(foldedName, term); });
}

bool MatchesTerms(std::string_view foldedName, std::string_view foldedReading, const std::vector<std::string> &terms)
{
    return !terms.empty() && std::all_of(terms.begin(), terms.end(), [&](const std::string &term) {
        // Each term is looked up separately, so one may be found in the name and another in the
        // reading.
        return ContainsTerm(foldedName, term) || ContainsTerm(foldedReading, term);
    });
}

std::string FoldForDishSearch(std::string_view text)
{
    const std::string kana = FoldKanaToHalfWidth(text);
    std::string folded;
    folded.reserve(kana.size());
    // Reading past the end gives 0, so a character cut off at the end fits no pattern and is
    // copied bytewise.
    const auto byte = [&](std::size_t i) { return i < kana.size() ? static_cast<unsigned char>(kana[i]) : 0u; };
    for (std::size_t i = 0; i < kana.size();) {
        // 0xEF and 0xE3 only ever lead a character in UTF-8, so a byte match is a character match.
        if (byte(i) == 0xEF && byte(i + 1) == 0xBC && byte(i + 2) >= 0x81 && byte(i + 2) <= 0xBF) {
            // Ａ is EF BC A1: 0xA1 - 0x81 + 0x21 = 0x41, an A that the last step lowers.
            folded += static_cast<char>(byte(i + 2) - 0x81 + 0x21);   // U+FF01 ！ … U+FF3F ＿
            i += 3;
        } else if (byte(i) == 0xEF && byte(i + 1) == 0xBD && byte(i + 2) >= 0x80 && byte(i + 2) <= 0x9E) {
            folded += static_cast<char>(byte(i + 2) - 0x80 + 0x60);   // U+FF40 ｀ … U+FF5E ～
            i += 3;
        } else if (byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            folded += ' ';                                            // U+3000 ideographic space
            i += 3;
        } else {
            folded += kana[i++];
        }
    }
    // Must follow the width conversion, or full-width capitals would stay upper case. Bytes of
    // multi-byte characters lie outside A to Z and are kept.
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

bool DishNameMatches(std::string_view name, std::string_view query)
{
    // MatchesTerms compares bytes as given, so the name is folded here and the query in
    // SearchTerms.
    return MatchesTerms(FoldForDishSearch(name), SearchTerms(query));
}

} // namespace mirume
