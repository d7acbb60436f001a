// own
#include "foods/dishmatch.h"

// lower layers
#include "core/namesearch.h"

namespace mirume {

const std::string &DishReading(const TRecipeMaster &recipes, int code)
{
    static const std::string none;
    const auto recipe = recipes.find(code);
    return recipe == recipes.end() ? none : recipe->second.FReading;
}

bool DishMatches(std::string_view name, int code, const TRecipeMaster &recipes, const std::vector<std::string> &terms)
{
    return MatchesTerms(FoldForDishSearch(name), FoldForDishSearch(DishReading(recipes, code)), terms);
}

} // namespace mirume
