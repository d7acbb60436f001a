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
struct TFood;

class TFoodSearch
{
public:
    // The table outlives the search; names and readings are folded once here.
    explicit TFoodSearch(const TFoodTable &table);

    // Foods in table order where every term of the query occurs in the name, the reading or
    // the food number (a term may match any of them). group 1–18 keeps that food group only,
    // 0 every group. An empty query gives every food of the group.
    std::vector<const TFood *> Find(std::string_view query, int group = 0) const;

private:
    const TFoodTable &FTable;
    std::vector<std::string> FFoldedNames;      // name and number, in table order
    std::vector<std::string> FFoldedReadings;
};

} // namespace mirume
