// own
#include "clients/trend.h"

// lower layers
#include "model/dietcodes.h"

namespace mirume {

namespace {

// Turns a list of visits into chart data. BuildTrend copies the dates, then appends the charts in
// a fixed order, with SeriesOf filling each series by applying a lambda to the figures of each
// visit. Values and dates follow the same visit order, so one index means the same visit in all of
// them.
constexpr int SaltNutrient = 14;

template <typename F> TTrendSeries SeriesOf(const std::string &name, const std::vector<TVisit> &visits, F value)
{
    TTrendSeries series{name, {}};
    series.Values.reserve(visits.size());
    for (const TVisit &v : visits)
        series.Values.push_back(value(v.Figures));
    return series;
}

} // namespace

TTrend BuildTrend(const std::vector<TVisit> &visits)
{
    TTrend trend;
    for (const TVisit &v : visits)
        trend.Dates.push_back(v.Date);
    trend.Charts.push_back({"体重・BMI", "kg / BMI",
                            {SeriesOf("体重", visits, [](const TVisitFigures &f) { return f.Weight; }),
                             SeriesOf("BMI", visits, [](const TVisitFigures &f) { return f.Bmi; })}});
    // Energies are plain doubles, so the wrapped value is always present: a zero is drawn as 0,
    // not as a gap.
    trend.Charts.push_back(
        {"エネルギー", "kcal",
         {SeriesOf("摂取", visits, [](const TVisitFigures &f) { return std::optional<double>(f.EatenEnergy); }),
          SeriesOf("目標", visits, [](const TVisitFigures &f) { return std::optional<double>(f.TargetEnergy); })}});
    for (int g = 1; g <= SvCount; ++g) {
        // Groups count from 1 and the arrays from 0, so group 1 reads element 0.
        const auto i = static_cast<std::size_t>(g - 1);
        trend.Charts.push_back(
            {SvName(g), "SV",
             {SeriesOf("摂取", visits, [i](const TVisitFigures &f) { return std::optional<double>(f.EatenServings[i]); }),
              SeriesOf("目標", visits,
                       [i](const TVisitFigures &f) { return std::optional<double>(f.TargetServings[i]); })}});
    }
    // Nutrient 14 sits at element 13.
    constexpr auto salt = static_cast<std::size_t>(SaltNutrient - 1);
    trend.Charts.push_back(
        {NutritionName(SaltNutrient), NutritionUnit(SaltNutrient),
         {SeriesOf("摂取", visits, [](const TVisitFigures &f) { return std::optional<double>(f.EatenNutrients[salt]); }),
          SeriesOf("目標", visits, [](const TVisitFigures &f) { return f.TargetNutrients[salt]; })}});
    return trend;
}

} // namespace mirume
