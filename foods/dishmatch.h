// foods/dishmatch.h — the one rule by which a dish is found from a query, for the main window's
// dish search, the dish master's search and `mirume dishes`: every term occurs in the dish's
// name or in the reading its recipe keeps, kana, widths and letter case folded as core/namesearch
// folds them (さけ finds 焼き鮭 by its reading).
#pragma once

// own
#include "foods/recipe.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// The reading the recipe master keeps for a dish code; empty when it has none.
const std::string &DishReading(const TRecipeMaster &recipes, int code);

// terms as core/namesearch's SearchTerms gives them; no terms match nothing.
bool DishMatches(std::string_view name, int code, const TRecipeMaster &recipes, const std::vector<std::string> &terms);

} // namespace mirume
