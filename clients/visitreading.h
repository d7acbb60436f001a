// clients/visitreading.h — what the register keeps beside a visit's save-file text: the
// person it names (to find the client) and the figures derived from it, computed by the same
// load and diagnosis the result screen and `mirume diagnose` run. Widget-free.
#pragma once

// lower layers
#include "model/dietcodes.h"
#include "model/nutritiondata.h"
#include "model/yearsoldservbean.h"

// std
#include <array>
#include <optional>
#include <string>

namespace mirume {

struct TSettings;
class TNutritionTargets;

// The masters a save file is read against; all outlive the calls that use them.
struct TVisitContext
{
    const TSettings &Settings;
    const TYearsOldServList &YearsOldServs;
    const TNutritionTargets &Targets;
};

// The person of the interview section, as matching a client needs it.
struct TVisitPerson
{
    std::string Name;
    double Birthday = 0;   // day number
    int Sex = 0;           // 1 男, 2 女
};

// The all-days figures of a visit. An absent value (no height typed, a target cell the user
// emptied) is nullopt rather than 0, so a trend leaves a gap instead of a fall to zero.
struct TVisitFigures
{
    std::optional<double> Weight, Height, Bmi;
    double TargetEnergy = 0;   // what the diagnosis compares against (kcal)
    double EatenEnergy = 0;
    std::array<int, SvCount> EatenServings{}, TargetServings{};
    std::array<double, NutritionCount> EatenNutrients{};
    std::array<std::optional<double>, NutritionCount> TargetNutrients{};
    std::string Diagnosis;     // the details text, LF line ends
    friend bool operator==(const TVisitFigures &, const TVisitFigures &) = default;
};

struct TVisitReading
{
    TVisitPerson Person;
    TVisitFigures Figures;
};

// Loads the save-file bytes as the main window loads a file and evaluates the average day of
// all its days. source names the record in messages (a path, or the visit). Throws Exception
// with a Japanese message for a record that is no save file, that cannot be diagnosed, or
// whose birthday lies after today.
TVisitReading ReadVisit(const std::string &saveBytes, const TVisitContext &context, const std::string &source);

// The all-days figures of a record already loaded into its models.
class TInterviewModel;
class TMenuModel;
TVisitFigures DeriveFigures(const TInterviewModel &interview, const TMenuModel &menu,
                            const TYearsOldServList &yearsOldServs, const std::string &source);

} // namespace mirume
