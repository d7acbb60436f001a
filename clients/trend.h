// clients/trend.h — the 経過 of a client: the figures of each visit as series over the visit
// dates, one chart per subject (weight and BMI, energy, each group's servings, salt). Widget-
// free: the trend view draws it, the tests read it.
#pragma once

// own
#include "clients/clientregister.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace mirume {

struct TTrendSeries
{
    std::string Name;                          // "摂取", "目標", "体重", …
    std::vector<std::optional<double>> Values; // one per visit; none leaves a gap
};

struct TTrendChart
{
    std::string Title;   // "体重・BMI", "エネルギー", "主食", …, "食塩相当量"
    std::string Unit;    // "kg / BMI", "kcal", "SV", "g"
    std::vector<TTrendSeries> Series;
};

struct TTrend
{
    std::vector<double> Dates;   // the visits' day numbers, in visit order
    std::vector<TTrendChart> Charts;
};

// The visits as given (by date, as the register lists them).
TTrend BuildTrend(const std::vector<TVisit> &visits);

} // namespace mirume
