// own
#include "model/nutritiondata.h"
#include "model/menubean.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Adds up nutrient values over dishes and days and turns the sum into a daily average. AddMenu
// walks the three meals and passes each dish to AddCook, so the values taken are those the dish
// reports through GetNutrition. Divide has to come last, because values added after it would not
// be averaged.
TNutritionData &TNutritionData::Clear()
{
    FValues.fill(Currency());
    return *this;
}

void TNutritionData::AddCook(const TCookBean *dish)
{
    if (!dish)
        return;
    for (int i = 1; i <= NutritionCount; ++i)
        FValues[i - 1] += dish->GetNutrition(i);
}

void TNutritionData::AddMenu(const TMenuBean &day)
{
    for (int kind = 1; kind <= 3; ++kind)
        for (const auto &dish : day.GetMeal(kind))
            AddCook(dish.get());
}

TNutritionData &TNutritionData::Divide(int n)
{
    if (n == 0)
        throw EMathError::ZeroDivide();
    const Currency divisor(n);
    for (Currency &value : FValues)
        value = value / divisor;
    return *this;
}

Currency TNutritionData::GetValue(int nutritionIndex) const
{
    CheckCodeIndex(nutritionIndex, NutritionCount);
    return FValues[nutritionIndex - 1];
}

TNutritionData DailyAverage(const std::vector<std::unique_ptr<TMenuBean>> &days)
{
    TNutritionData sum;
    for (const auto &day : days)
        sum.AddMenu(*day);
    // Two days with 500 and 700 give 1200 / 2 = 600. Without days the zeros stay, where Divide
    // would throw.
    if (!days.empty())
        sum.Divide(static_cast<int>(days.size()));
    return sum;
}

} // namespace mirume
