// foods/dishcheck.h — the dishes of a dish master whose stored figures or servings are not
// what their recipes give, as a counsellor reads them.
#pragma once

// own
#include "foods/recipe.h"

// lower layers
#include "model/masterfiles.h"

// std
#include <string>
#include <vector>

namespace mirume {

class TFoodTable;

struct TDishCheckProblem
{
    int FCookCd = 0;
    std::string FCookName;
    // "エネルギー 170 (レシピ 171)", "主菜 0 (レシピ 0.5)", "食品 99999 は食品成分表にありません"
    std::vector<std::string> FDifferences;
};

// Every dish with a recipe of foods, in master order; dishes without one are not checked.
std::vector<TDishCheckProblem> CheckDishesAgainstRecipes(const TCookList &dishes, const TRecipeMaster &recipes,
                                                          const TFoodTable &table);

// "1005 おにぎり (鮭) 1個: 主菜 0 (レシピ 0.5), エネルギー 170 (レシピ 171)"
std::string DishCheckLine(const TDishCheckProblem &problem);

} // namespace mirume
