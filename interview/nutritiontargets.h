// interview/nutritiontargets.h — the nutrient-target table: rules that turn a person (sex, age,
// activity level, pregnancy, lactation) into target values for the fourteen nutrients.
// Qt-free; texts are UTF-8 in memory, the table file is CP932.
#pragma once

// lower layers
#include "core/currency.h"
#include "model/nutritiondata.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

inline constexpr const char *NutritionTargetsFileName = "NutsMaster.txt";

// What the rules look at. The interview fills it from its fields (TInterviewModel::TargetPerson).
struct TTargetPerson
{
    Currency Age;               // fractional age in years (ExactAge), may be negative
    int SexKey = 0;             // 1 男; any other key takes the women's values
    int LevelKey = -1;          // activity level 1..3; -1 when none is selected
    int PregnancyKey = 0;       // 0 none, 1..3 stage
    int MilkKey = 0;            // 0 none, 1 lactating
    // True while the interview is being set up at start-up: condition rows never apply then.
    bool Building = false;
};

// One rule line of the table.
class TNutritionTargetsElement
{
public:
    virtual ~TNutritionTargetsElement() = default;

    // Writes this row's value for the person's sex into record: a leading "+" adds to the value
    // there, a leading "=" (after any "+") evaluates an expression over $NUT1 … $NUT14, anything
    // else must be a decimal number. A bad value throws Exception naming the value text.
    virtual void Apply(TNutritionData &record, const TTargetPerson &person) const;
    // Level 0 rows apply to every level; subclasses add their own condition.
    virtual bool Matches(int level, Currency age, const TTargetPerson &person) const;

public:
    int FIndex = 0;              // nutrient 1..14
    std::string FFemaleValue;    // used when the sex key is not 1
    std::string FMaleValue;      // used when the sex key is 1
    int FLevel = 0;              // activity level 1..3, 0 for any
};

// A row that applies from an age on; a later row of the same nutrient supersedes it.
class TNutritionTargetsElementYears : public TNutritionTargetsElement
{
public:
    bool Matches(int level, Currency age, const TTargetPerson &person) const override;

public:
    Currency FFromAge;
};

// A row that applies under a condition code: "NIN" (any pregnancy stage), "NIN1" … "NIN3"
// (that stage), "JU" (lactating). Codes compare exactly; an unknown code never applies.
class TNutritionTargetsElementProcess : public TNutritionTargetsElement
{
public:
    bool Matches(int level, Currency age, const TTargetPerson &person) const override;

public:
    std::string FProcess;
};

class TNutritionTargets
{
public: // queries
    // Completes record for the person: values non-zero on entry stay; every other nutrient is
    // filled by the rows in file order. On failure the exception passes on and record keeps
    // what was written before it.
    void Calculate(const TTargetPerson &person, TNutritionData &record) const;
    // The same on a new, empty record.
    TNutritionData Calculate(const TTargetPerson &person) const;
    // The age rows alone for one activity level, ignoring the person's level and conditions.
    TNutritionData CalculateForLevel(const TTargetPerson &person, int level) const;
    // Energy (nutrient 1) of Calculate on an empty record.
    Currency EnergyFromTargets(const TTargetPerson &person) const;
    // Calculate on an empty record for every person the table tells apart: every age band it
    // names, both sexes, every activity level and every condition, passing each to each().
    // Each number is read and each formula cut once for all of them. The first person that
    // cannot be computed throws Exception naming tableName, the person and Calculate's reason.
    void CalculateEveryAgeBand(const std::string &tableName,
                               const std::function<void(const TTargetPerson &, const TNutritionData &)> &each) const;

public:
    std::vector<std::unique_ptr<TNutritionTargetsElement>> Items;
};

// Appends one element per rule line of the file to targets.Items, in file order. Lines are
// trimmed of blanks and control characters other than TAB; an empty line or one starting with
// "#" is skipped. A file that cannot be opened throws EInOutError; a bad line (not CP932, fewer
// than four fields, a nutrient number or level that is not an integer, a nutrient number outside
// 1..14) throws "目標栄養量マスタの<n>行め: …", lines counted from 1. Rows before the bad
// line stay. A file without any rule line, one without rows for all fourteen nutrients, one
// whose last line has no line end (cut short) and one with a row that cannot be computed for
// some age band, sex, activity level or condition (CalculateEveryAgeBand) throws Exception
// naming the file.
void LoadNutritionTargets(const std::string &path, TNutritionTargets &targets);
// The same on the file's bytes.
void ParseNutritionTargets(std::string_view cp932Text, TNutritionTargets &targets);

} // namespace mirume
