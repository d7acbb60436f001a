// model/nutritiondata.h — an accumulator of the fourteen nutrient values.
#pragma once

// own
#include "model/dietcodes.h"

// lower layers
#include "core/currency.h"

// std
#include <array>
#include <memory>
#include <vector>

namespace mirume {

class TCookBean;
class TMenuBean;

class TNutritionData
{
public:
    TNutritionData &Clear();
    // Adds the dish's GetNutrition for every index, so a served dish adds ratio-scaled values.
    // A null dish adds nothing.
    void AddCook(const TCookBean *dish);
    // Every served dish of every meal of the day.
    void AddMenu(const TMenuBean &day);
    // Every value ÷ n to a ten-thousandth, ties to even; n = 0 throws EMathError::ZeroDivide.
    TNutritionData &Divide(int n);

public: // queries
    Currency GetValue(int nutritionIndex) const;   // 1..14, else EListError
    Currency GetEnergy() const { return FValues[0]; }
    Currency GetProtein() const { return FValues[1]; }
    Currency GetFat() const { return FValues[2]; }
    void SetEnergy(Currency value) { FValues[0] = value; }

public:
    std::array<Currency, NutritionCount> FValues{};   // FValues[i - 1] is nutrient i
};

// Average day over the menu's days: the sum of every served dish divided by the number of
// days. No days gives all zeros.
TNutritionData DailyAverage(const std::vector<std::unique_ptr<TMenuBean>> &days);

} // namespace mirume
