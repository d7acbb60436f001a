// foods/dishmatch.h — the one rule by which a dish or a food is found from a query, for the main
// window's dish search, the dish master's search, the food search and `mirume dishes`: every
// term occurs in the name or in the reading kept for it, kana, widths and letter case folded as
// core/namesearch folds them (さけ finds 焼き鮭 by its reading); a word written with kanji also
// matches by its own reading (人参 finds にんじんのきんぴら, ほうれん草 finds ほうれんそう).
#pragma once

// own
#include "foods/recipe.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TReadingMaker;

// One blank-separated word of a query, folded, and the folded reading of the word when it is
// written with kanji (empty otherwise).
struct TQueryTerm
{
    std::string Term;
    std::string Reading;
};

// The terms of a query (blanks of either width separate them). readings reads the words written
// with kanji; without it, or when its dictionary cannot be opened, they are looked for as written.
std::vector<TQueryTerm> QueryTerms(std::string_view query, TReadingMaker *readings);

// Every term occurs, as written or as its reading, in the folded name or the folded reading.
// No terms match nothing.
bool MatchesQuery(std::string_view foldedName, std::string_view foldedReading, const std::vector<TQueryTerm> &terms);

// The reading the recipe master keeps for a dish code; empty when it has none.
const std::string &DishReading(const TRecipeMaster &recipes, int code);

bool DishMatches(std::string_view name, int code, const TRecipeMaster &recipes, const std::vector<TQueryTerm> &terms);

} // namespace mirume
