// app/foodscommand.h — `mirume foods [WORDS…]` and `mirume dishes [WORDS…] | --check`: the
// food table and the dish master with its recipes on the command line, through the same
// search and computation as the windows.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

// Matching foods, one a line: number, name, the fourteen nutrients per 100 g as the table
// prints them, TAB-separated; every food without words. 0, or 1 after an error on err.
int RunFoodsCommand(const std::vector<std::string> &args, const std::string &dataDirOption, std::ostream &out,
                    std::ostream &err);

// Matching dishes (name or reading), one a line: code, name, class, division, the five
// servings, the fourteen nutrients, and 「レシピ」 when a recipe backs the figures,
// 「レシピと違う」 when the recipe gives others, 「-」 without a recipe. With --check, the dishes
// whose figures or servings differ from their recipe, and 1 when there is one.
int RunDishesCommand(const std::vector<std::string> &args, const std::string &dataDirOption, std::ostream &out,
                     std::ostream &err);

} // namespace mirume
