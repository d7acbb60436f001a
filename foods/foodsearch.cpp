// own
#include "foods/foodsearch.h"
#include "foods/foodtable.h"
#include "foods/reading.h"

// lower layers
#include "core/exceptions.h"
#include "core/namesearch.h"

namespace mirume {

namespace {

// A CJK ideograph (the common and extension A blocks, compatibility ideographs) or 々.
bool HasKanji(std::string_view utf8)
{
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if ((b0 & 0xF0) != 0xE0)
            continue;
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
    if (words.back().empty())
        words.pop_back();
    return words;
}

} // namespace

TFoodSearch::TFoodSearch(const TFoodTable &table, TReadingMaker *readings) : FTable(table), FReadings(readings)
{
    FFoldedNames.reserve(table.Foods().size());
    FFoldedReadings.reserve(table.Foods().size());
    for (const TFood &food : table.Foods()) {
        // The number goes with the name so that "01088" and "こめ 01088" both find the rice.
        FFoldedNames.push_back(FoldForDishSearch(food.FName) + ' ' + food.FNumber);
        FFoldedReadings.push_back(FoldForDishSearch(food.FReading));
    }
}

std::vector<const TFood *> TFoodSearch::Find(std::string_view query, int group) const
{
    // Each term with the folded reading of a word written with kanji beside it (empty if none):
    // the table writes most foods in kana (ほうれんそう, たまねぎ, さけ), people write 草, 玉, 鮭.
    std::vector<std::pair<std::string, std::string>> terms;
    for (const std::string &word : QueryWords(query)) {
        const std::vector<std::string> folded = SearchTerms(word);
        std::string reading;
        if (FReadings && HasKanji(word)) {
            try {
                for (const std::string &part : SearchTerms(FReadings->Read(word)))
                    reading += part;
            } catch (const Exception &) {
                // No dictionary: the word is looked for as written, as before readings existed.
            }
        }
        for (const std::string &term : folded)
            terms.emplace_back(term, folded.size() == 1 ? reading : std::string());
    }
    const auto matches = [&](std::size_t i, const std::string &term) {
        return !term.empty() && (ContainsTerm(FFoldedNames[i], term) || ContainsTerm(FFoldedReadings[i], term));
    };
    std::vector<const TFood *> found;
    const std::vector<TFood> &foods = FTable.Foods();
    for (std::size_t i = 0; i < foods.size(); ++i) {
        if (group != 0 && foods[i].FGroup != group)
            continue;
        bool all = true;
        for (const auto &[term, reading] : terms)
            if (!matches(i, term) && !matches(i, reading)) {
                all = false;
                break;
            }
        if (all)
            found.push_back(&foods[i]);
    }
    return found;
}

} // namespace mirume
