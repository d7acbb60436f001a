// own
#include "foods/dishcheck.h"
#include "foods/dishcalc.h"
#include "foods/foodtable.h"

// lower layers
#include "core/numberformat.h"

namespace mirume {

// Recomputes each dish that has a recipe of foods, compares the result with the figures stored for
// the dish and puts the differences into words. CheckDishesAgainstRecipes drops dishes without
// differences and otherwise makes one problem per dish; DishCheckLine joins a problem into one
// line of text.
std::vector<TDishCheckProblem> CheckDishesAgainstRecipes(const TCookList &dishes, const TRecipeMaster &recipes,
                                                          const TFoodTable &table)
{
    std::vector<TDishCheckProblem> problems;
    for (const auto &dish : dishes) {
        const auto recipe = recipes.find(dish->FCookCd);
        if (recipe == recipes.end() || !recipe->second.HasFoods())
            continue;
        const TDishFigures figures = ComputeDish(recipe->second, table);
        const TRecipeDifference difference = CompareWithRecipe(*dish, figures);
        TDishCheckProblem problem{dish->FCookCd, dish->FCookName, {}};
        // Unknown foods come first because they add nothing to the computed figures and so may
        // account for the differences listed after them.
        for (const std::string &number : figures.FUnknownFoods)
            problem.FDifferences.push_back("食品 " + number + " は食品成分表にありません");
        // The listed indices count from 1, the arrays from 0, hence g - 1 here and n - 1 below.
        for (int g : difference.FSvs)
            problem.FDifferences.push_back(SvName(g) + " " + ShortestDecimal(dish->GetSv(g)) + " (レシピ " +
                                           ShortestDecimal(figures.FSvSuggested[static_cast<std::size_t>(g - 1)]) + ")");
        for (int n : difference.FNutritions)
            problem.FDifferences.push_back(NutritionName(n) + " " + ShortestDecimal(dish->GetNutrition(n)) + " (レシピ " +
                                           ShortestDecimal(figures.FNutritions[static_cast<std::size_t>(n - 1)]) + ")");
        // An unknown food alone is enough for a problem, even when the stored figures agree.
        if (!problem.FDifferences.empty())
            problems.push_back(std::move(problem));
    }
    return problems;
}

std::string DishCheckLine(const TDishCheckProblem &problem)
{
    std::string line = std::to_string(problem.FCookCd) + ' ' + problem.FCookName + ": ";
    for (std::size_t i = 0; i < problem.FDifferences.size(); ++i)
        line += (i ? ", " : "") + problem.FDifferences[i];
    return line;
}

} // namespace mirume
