// own
#include "foods/dishmatch.h"
#include "foods/reading.h"

// lower layers
#include "core/exceptions.h"
#include "core/namesearch.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// A CJK ideograph (the common and extension A blocks, compatibility ideographs) or 々.
bool HasKanji(std::string_view utf8)
{
    // The characters looked for take three bytes in UTF-8, so a tail of one or two bytes cannot
    // hold one, and the bound keeps i + 2 readable.
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if ((b0 & 0xF0) != 0xE0)
            continue;
        // The payload bits are 4 + 6 + 6: 人 is E4 BA BA, which gives 0x4000 + 0xE80 + 0x3A =
        // 0x4EBA.
        const unsigned code = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if ((code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) || code == 0x3005)
            return true;
        i += 2;
    }
    return false;
}

// The words of the query as typed: blanks of either width separate them.
std::vector<std::string> QueryWords(std::string_view query)
{
    // The last element is the word being built. A blank opens a new one only when that word has
    // text, so leading and repeated blanks make no empty words.
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < query.size();) {
        const bool wide = query.substr(i, 3) == "　";
        if (wide || query[i] == ' ' || query[i] == '\t' || query[i] == '\r' || query[i] == '\n') {
            if (!words.back().empty())
                words.emplace_back();
            i += wide ? 3 : 1;
        } else {
            words.back() += query[i++];
        }
    }
    // A trailing blank or an empty query leaves an empty last word.
    if (words.back().empty())
        words.pop_back();
    return words;
}

} // namespace

std::vector<TQueryTerm> QueryTerms(std::string_view query, TReadingMaker *readings)
{
    std::vector<TQueryTerm> terms;
    for (const std::string &word : QueryWords(query)) {
        const std::vector<std::string> folded = SearchTerms(word);
        std::string reading;
        // A reading belongs to the whole word. If folding splits the word into several terms, none
        // gets it, since each part would otherwise match by the reading of the whole.
        if (readings && folded.size() == 1 && HasKanji(word)) {
            try {
                // The reading is folded like the names it is compared with, and its parts are
                // joined into one string without blanks.
                for (const std::string &part : SearchTerms(readings->Read(word)))
                    reading += part;
            } catch (const Exception &) {
                // No dictionary: the word is looked for as written.
            }
        }
        for (const std::string &term : folded)
            terms.push_back({term, reading});
    }
    return terms;
}

bool MatchesQuery(std::string_view foldedName, std::string_view foldedReading, const std::vector<TQueryTerm> &terms)
{
    // An empty reading, as of a word without kanji, counts as not found and never reaches
    // ContainsTerm.
    const auto occurs = [&](const std::string &term) {
        return !term.empty() && (ContainsTerm(foldedName, term) || ContainsTerm(foldedReading, term));
    };
    return !terms.empty() && std::all_of(terms.begin(), terms.end(), [&](const TQueryTerm &t) {
        return occurs(t.Term) || occurs(t.Reading);
    });
}

const std::string &DishReading(const TRecipeMaster &recipes, int code)
{
    // The result is a reference, so the empty string must outlive the call. A found reading lives
    // in recipes and lasts as long as its entry there.
    static const std::string none;
    const auto recipe = recipes.find(code);
    return recipe == recipes.end() ? none : recipe->second.FReading;
}

bool DishMatches(std::string_view name, int code, const TRecipeMaster &recipes, const std::vector<TQueryTerm> &terms)
{
    return MatchesQuery(FoldForDishSearch(name), FoldForDishSearch(DishReading(recipes, code)), terms);
}

} // namespace mirume
