// model/dietcodes.h — the three numbering schemes every file, table and window shares:
// food groups (SV index 1–5), nutrients (nutrient index 1–14) and meals (meal kind 1–3).
#pragma once

// std
#include <string>

namespace mirume {

inline constexpr int SvCount = 5;
inline constexpr int NutritionCount = 14;

enum class TMealKind : int { Breakfast = 1, Lunch = 2, Dinner = 3 };

// "主食" … "果物" for 1–5, "不明" for any other number.
std::string SvName(int svIndex);
// The dish tree's label with its trailing blank ("主食 ", "乳製品 "); "不明" outside 1–5.
std::string SvShortLabel(int svIndex);

// "エネルギー" … "食塩相当量" for 1–14, "不明" for any other number.
std::string NutritionName(int nutritionIndex);
// "kcal", "g", "mg", "μg" for 1–14, empty for any other number.
std::string NutritionUnit(int nutritionIndex);

// The decimals the food composition table prints nutrient 1–14 with (energy 0, protein 1,
// vitamin B1 2, …): result texts and sheets show them so, and a dish computed from foods is
// rounded to them. EListError outside.
int NutritionDecimals(int nutritionIndex);

// Throws EListError::IndexOutOfBounds unless 1 <= index <= count.
void CheckCodeIndex(int index, int count);

// "朝食", "昼食", "夕食"; any other kind throws Exception "不明な食事区分".
std::string MealLabel(int mealKind);

} // namespace mirume
