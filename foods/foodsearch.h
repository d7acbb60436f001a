// foods/foodsearch.h — finding foods of the table by name, reading or food number, folded as
// the dish search folds (hiragana, katakana of either width, letter case and width are one),
// optionally within one food group.
#pragma once

// std
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TFoodTable;
class TReadingMaker;
struct TFood;

class TFoodSearch
{
public:
    // The table (and the reading maker, when given) outlive the search; names and readings are
    // folded once here.
    explicit TFoodSearch(const TFoodTable &table, TReadingMaker *readings = nullptr);

    // Foods in table order where every term of the query occurs in the name, the reading or
    // the food number (a term may match any of them). A term written with kanji also matches
    // by its reading (ほうれん草 finds ほうれんそう), when there is a reading maker and its
    // dictionary opens. group 1–18 keeps that food group only, 0 every group. An empty query
    // gives every food of the group.
    std::vector<const TFood *> Find(std::string_view query, int group = 0) const;

private:
    const TFoodTable &FTable;
    TReadingMaker *FReadings;
    std::vector<std::string> FFoldedNames;      // name and number, in table order
    std::vector<std::string> FFoldedReadings;
};

} // namespace mirume
