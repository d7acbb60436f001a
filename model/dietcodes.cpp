// own
#include "model/dietcodes.h"

// lower layers
#include "core/exceptions.h"

// std
#include <array>

namespace mirume {

namespace {
// Slot 0 holds SV index 1, so the order of the texts is the numbering itself. A list with fewer
// than SvCount texts would still compile and leave null pointers, from which SvName must not build
// a std::string.
constexpr std::array<const char *, SvCount> SvNames = {"主食", "副菜", "主菜", "牛乳・乳製品", "果物"};
constexpr std::array<const char *, SvCount> SvLabels = {"主食 ", "副菜 ", "主菜 ", "乳製品 ", "果物 "};

struct TNutritionDef
{
    const char *Name;
    const char *Unit;
};
// In the same order as the decimals table in NutritionDecimals; a nutrient moved in one has to
// move in the other.
constexpr std::array<TNutritionDef, NutritionCount> Nutritions = {{
    {"エネルギー", "kcal"},
    {"たんぱく質", "g"},
    {"脂質", "g"},
    {"炭水化物", "g"},
    {"カリウム", "mg"},
    {"カルシウム", "mg"},
    {"鉄", "mg"},
    {"レチノール当量", "μg"},
    {"ビタミンB1", "mg"},
    {"ビタミンB2", "mg"},
    {"ビタミンC", "mg"},
    {"コレステロール", "mg"},
    {"食物繊維総量", "g"},
    {"食塩相当量", "g"},
}};

constexpr std::array<const char *, 3> MealLabels = {"朝食", "昼食", "夕食"};
} // namespace

std::string SvName(int svIndex)
{
    // The range is tested before 1 is taken off: 5 reads slot 4, while 0 and 6 give the fallback
    // text.
    return svIndex >= 1 && svIndex <= SvCount ? SvNames[svIndex - 1] : "不明";
}

std::string SvShortLabel(int svIndex)
{
    return svIndex >= 1 && svIndex <= SvCount ? SvLabels[svIndex - 1] : "不明";
}

std::string NutritionName(int nutritionIndex)
{
    return nutritionIndex >= 1 && nutritionIndex <= NutritionCount ? Nutritions[nutritionIndex - 1].Name : "不明";
}

std::string NutritionUnit(int nutritionIndex)
{
    return nutritionIndex >= 1 && nutritionIndex <= NutritionCount ? Nutritions[nutritionIndex - 1].Unit : "";
}

void CheckCodeIndex(int index, int count)
{
    if (index < 1 || index > count)
        throw EListError::IndexOutOfBounds(index);
}

std::string MealLabel(int mealKind)
{
    if (mealKind < 1 || mealKind > 3)
        throw Exception("不明な食事区分");
    return MealLabels[mealKind - 1];
}

} // namespace mirume

namespace mirume {

int NutritionDecimals(int nutritionIndex)
{
    // Nutrient 9 (ビタミンB1) reads slot 8 and gets 2 decimals.
    static constexpr int decimals[NutritionCount] = {0, 1, 1, 1, 0, 0, 1, 0, 2, 2, 0, 0, 1, 1};
    // Has to come before the subscript, as a plain array checks nothing: 0 or 15 throws here,
    // where NutritionName would answer with a fallback text.
    CheckCodeIndex(nutritionIndex, NutritionCount);
    return decimals[nutritionIndex - 1];
}

} // namespace mirume
