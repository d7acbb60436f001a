// own
#include "interview/nutritiontargets.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "model/dietcodes.h"
#include "expr/evaluator.h"

// std
#include <algorithm>
#include <array>
#include <optional>

namespace mirume {

namespace {

// Turns the text of the target table into rule objects and applies them to a person to get
// nutrient values. ParseNutritionTargets makes one element per rule line; Calculate walks Items in
// file order, asks Matches, and lets Apply write into the record. The order carries meaning: a
// later matching row overwrites or adds to an earlier one, and a formula reads what the rows
// before it wrote. A value text is not checked until Apply, so a bad one surfaces during a
// calculation, without a line number.
constexpr const char *TableKind = "目標栄養量マスタ";

std::string FormulaMessage(std::string_view text)
{
    return "目標成分値算出の数式が正しくありません。 [" + std::string(text) + "]";
}

// evaluate() is the formula's evaluation, written or prepared.
template <class TEvaluate>
double FormulaResult(std::string_view text, TEvaluate evaluate)
{
    std::unique_ptr<TDynVariable> result;
    try {
        result = evaluate();
    } catch (const Exception &e) {
        // The evaluator's own reason follows, so the user sees what in the formula is wrong.
        throw Exception(FormulaMessage(text) + "\r\n" + e.Message());
    }
    if (result && result->DataType() == TDynDataType::Real)
        return DynVarAs<TDynVarReal>(*result).Value();
    if (result && result->DataType() == TDynDataType::Integer)
        return DynVarAs<TDynVarInteger>(*result).Value();
    throw Exception(FormulaMessage(text));
}

// The value of an "=" text: the expression sees the record as it stands, so a row can build on
// the rows before it (protein as a share of the energy).
double EvaluateFormula(std::string_view text, const TNutritionData &record)
{
    // Only the values the text names: an operand is a piece of the text, so a variable read
    // is named there literally ("$NUT1" is also found in "$NUT13", which only declares one more).
    TDynVariableField field;
    for (int i = 1; i <= NutritionCount; ++i)
        if (const std::string name = "NUT" + std::to_string(i); text.find("$" + name) != std::string_view::npos)
            field.DeclareAs<TDynVarReal>(name).SetValue(record.FValues[i - 1].ToDouble());
    return FormulaResult(text, [&] { return Evaluate(std::string(text.substr(1)), &field); });
}

// A row's value text for the person's sex, its leading "+" taken off.
struct TRowText
{
    std::string_view Text;
    bool Additive = false;
};

TRowText RowText(const TNutritionTargetsElement &row, const TTargetPerson &person)
{
    TRowText result{person.SexKey == 1 ? row.FMaleValue : row.FFemaleValue};
    result.Additive = !result.Text.empty() && result.Text.front() == '+';
    if (result.Additive)
        result.Text.remove_prefix(1);
    return result;
}

bool IsFormula(std::string_view text)
{
    return !text.empty() && text.front() == '=';
}

double RowValue(std::string_view text, const TNutritionData &record)
{
    if (IsFormula(text))
        return EvaluateFormula(text, record);
    if (const std::optional<double> number = TryParseReal(text))
        return *number;
    throw Exception("目標成分値が正しく与えられていません。[" + std::string(text) + "]");
}

void StoreRowValue(TNutritionData &record, int index, bool additive, double value)
{
    Currency &slot = record.FValues[static_cast<std::size_t>(index - 1)];
    // Currency conversion and addition throw on overflow before the slot is written.
    slot = additive ? Currency::FromDouble(slot.ToDouble() + value) : Currency::FromDouble(value);
}

// Calculate's walk: apply(row number, row) for every row that fills a nutrient for the person.
template <class TApply>
void ApplyRows(const std::vector<std::unique_ptr<TNutritionTargetsElement>> &items, const TTargetPerson &person,
               TNutritionData &record, TApply apply)
{
    std::array<bool, NutritionCount> preset{};
    for (int i = 0; i < NutritionCount; ++i)
        preset[i] = record.FValues[i] != Currency();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TNutritionTargetsElement &element = *items[i];
        if (element.FIndex >= 1 && element.FIndex <= NutritionCount && preset[element.FIndex - 1])
            continue;
        if (element.Matches(person.LevelKey, person.Age, person))
            apply(i, element);
    }
}

// Blanks and control characters, but not TAB: a trailing TAB is an empty last field that the
// reader must see and refuse, not a separator to drop silently.
std::string_view TrimLine(std::string_view s)
{
    // The cast matters where char is signed: CP932 bytes from 0x80 up would be negative, count as
    // blanks and be cut off.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Empty fields are kept so that positions stay fixed: "1\t18\t\t" gives "1", "18", "" and "".
std::vector<std::string> SplitAtTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The same error class with the table and line in front, so the user can find the line.
[[noreturn]] void RethrowAtLine(const Exception &e, int line)
{
    const std::string message = std::string(TableKind) + "の" + std::to_string(line) + "行め: " + e.Message();
    // The two specific types are thrown anew as themselves so callers can still catch them;
    // another class keeps just its name.
    if (dynamic_cast<const EConvertError *>(&e))
        throw EConvertError(message);
    if (dynamic_cast<const EEncodingError *>(&e))
        throw EEncodingError(message);
    throw Exception(message, e.ClassName());
}

std::unique_ptr<TNutritionTargetsElement> ParseRule(std::string_view cp932Line)
{
    const std::vector<std::string> fields = SplitAtTabs(FromCp932(cp932Line));
    if (fields.size() < 4)
        throw Exception("項目が足りません。成分番号、開始年齢または条件、男性の値、女性の値の4項目が必要です。");
    const int index = ParseInt(fields[0]);
    if (index < 1 || index > NutritionCount)
        throw Exception("成分番号 " + std::to_string(index) + " は 1～" + std::to_string(NutritionCount) +
                        " の範囲にありません。");
    std::unique_ptr<TNutritionTargetsElement> element;
    // The second field picks the class: "18" is a number and makes an age row, "NIN2" is not and
    // makes a condition row. A misspelt code is therefore accepted here and matches nobody.
    if (const std::optional<double> age = TryParseReal(fields[1])) {
        auto years = std::make_unique<TNutritionTargetsElementYears>();
        years->FFromAge = Currency::FromDouble(*age);
        element = std::move(years);
    } else {
        auto process = std::make_unique<TNutritionTargetsElementProcess>();
        process->FProcess = fields[1];
        element = std::move(process);
    }
    element->FIndex = index;
    element->FMaleValue = fields[2];
    element->FFemaleValue = fields[3];
    // A missing fifth field means any level; one that is present goes through ParseInt even when
    // empty.
    element->FLevel = fields.size() >= 5 ? ParseInt(fields[4]) : 0;
    return element;
}

} // namespace

void TNutritionTargetsElement::Apply(TNutritionData &record, const TTargetPerson &person) const
{
    CheckCodeIndex(FIndex, NutritionCount);
    const TRowText row = RowText(*this, person);
    StoreRowValue(record, FIndex, row.Additive, RowValue(row.Text, record));
}

bool TNutritionTargetsElement::Matches(int level, Currency, const TTargetPerson &) const
{
    return FLevel == 0 || FLevel == level;
}

// There is no upper age: at 80, rows from 18 and from 75 both match and the later one decides, so
// a nutrient's rows must stand in ascending order of age.
bool TNutritionTargetsElementYears::Matches(int level, Currency age, const TTargetPerson &person) const
{
    return TNutritionTargetsElement::Matches(level, age, person) && age >= FFromAge;
}

bool TNutritionTargetsElementProcess::Matches(int level, Currency age, const TTargetPerson &person) const
{
    if (!TNutritionTargetsElement::Matches(level, age, person) || person.Building)
        return false;
    // The codes overlap: at stage 2 both "NIN" and "NIN2" rows match, and their "+" values add up.
    if (FProcess == "NIN")
        return person.PregnancyKey != 0;
    if (FProcess == "NIN1")
        return person.PregnancyKey == 1;
    if (FProcess == "NIN2")
        return person.PregnancyKey == 2;
    if (FProcess == "NIN3")
        return person.PregnancyKey == 3;
    if (FProcess == "JU")
        return person.MilkKey != 0;
    return false;
}

void TNutritionTargets::Calculate(const TTargetPerson &person, TNutritionData &record) const
{
    ApplyRows(Items, person, record, [&](std::size_t, const TNutritionTargetsElement &row) { row.Apply(record, person); });
}

TNutritionData TNutritionTargets::Calculate(const TTargetPerson &person) const
{
    TNutritionData record;
    Calculate(person, record);
    return record;
}

// The class check leaves out condition rows, so additions for pregnancy and lactation do not
// enter; age rows of level 0 still count.
TNutritionData TNutritionTargets::CalculateForLevel(const TTargetPerson &person, int level) const
{
    TNutritionData record;
    for (const auto &element : Items) {
        if (dynamic_cast<const TNutritionTargetsElementYears *>(element.get()) && element->Matches(level, person.Age, person))
            element->Apply(record, person);
    }
    return record;
}

// Runs the whole table, so a bad value in a matching row of another nutrient throws here too.
Currency TNutritionTargets::EnergyFromTargets(const TTargetPerson &person) const
{
    return Calculate(person).GetEnergy();
}

namespace {

// The row values while every age band is calculated: some 360 people, each through every row of
// the table. A row's number is read once, and a formula cut once into a prepared formula that
// each person's values go through with what Evaluate gives (cutting every formula and reading
// every number anew for each person cost more than the rest of start-up before the main window).
class TRowValues
{
public:
    explicit TRowValues(std::size_t rows) : FRows(rows) {}

    // As StoreRowValue with the row's value; a number that replaces the slot is converted once.
    void Store(std::size_t row, bool male, const TRowText &text, int index, TNutritionData &record)
    {
        TSexRow &memo = FRows[row][male ? 0 : 1];
        if (text.Additive || IsFormula(text.Text)) {
            StoreRowValue(record, index, text.Additive, Value(row, male, text.Text, record));
            return;
        }
        if (!memo.Stored)
            memo.Stored = Currency::FromDouble(Value(row, male, text.Text, record));
        record.FValues[static_cast<std::size_t>(index - 1)] = *memo.Stored;
    }

private:
    double Value(std::size_t row, bool male, std::string_view text, const TNutritionData &record)
    {
        TSexRow &memo = FRows[row][male ? 0 : 1];
        if (!IsFormula(text)) {
            if (!memo.Number)
                memo.Number = RowValue(text, record);
            return *memo.Number;
        }
        if (!memo.Prepared)
            Prepare(memo, text);
        if (!memo.Formula)
            return RowValue(text, record);
        for (std::size_t i = 0; i < memo.Nutrients.size(); ++i)
            memo.Values[i] = record.FValues[memo.Nutrients[i]].ToDouble();
        return FormulaResult(text, [&] { return memo.Formula->Evaluate(memo.Values); });
    }

    struct TSexRow
    {
        std::optional<double> Number;
        std::optional<Currency> Stored;
        bool Prepared = false;
        // None where the formula is not plain arithmetic over $NUT1 … $NUT14: it goes the
        // written way, with its message.
        std::unique_ptr<TPreparedFormula> Formula;
        std::vector<std::size_t> Nutrients;   // the record index of each of its variables
        std::vector<double> Values;
    };

    static void Prepare(TSexRow &memo, std::string_view text)
    {
        memo.Prepared = true;
        memo.Formula = TPreparedFormula::Prepare(std::string(text.substr(1)));
        if (!memo.Formula)
            return;
        for (const std::string &name : memo.Formula->Variables()) {
            std::size_t n = 0;
            while (n < NutritionCount && name != "NUT" + std::to_string(n + 1))
                ++n;
            if (n == NutritionCount) {
                memo.Formula.reset();
                return;
            }
            memo.Nutrients.push_back(n);
        }
        memo.Values.resize(memo.Nutrients.size());
    }

    std::vector<std::array<TSexRow, 2>> FRows;
};

} // namespace

void TNutritionTargets::CalculateEveryAgeBand(
    const std::string &tableName, const std::function<void(const TTargetPerson &, const TNutritionData &)> &each) const
{
    TRowValues values(Items.size());
    std::vector<Currency> ages;
    for (const auto &element : Items)
        if (const auto *years = dynamic_cast<const TNutritionTargetsElementYears *>(element.get()))
            if (std::find(ages.begin(), ages.end(), years->FFromAge) == ages.end())
                ages.push_back(years->FFromAge);
    struct TCondition { int Pregnancy, Milk; const char *Name; };
    static constexpr TCondition Conditions[] = {
        {0, 0, ""}, {1, 0, "・妊娠初期"}, {2, 0, "・妊娠中期"}, {3, 0, "・妊娠後期"}, {0, 1, "・授乳中"}};
    for (const Currency age : ages)
        for (int sex = 1; sex <= 2; ++sex)
            for (int level = 1; level <= 3; ++level)
                for (const TCondition &condition : Conditions) {
                    if (sex == 1 && (condition.Pregnancy != 0 || condition.Milk != 0))
                        continue;
                    TTargetPerson person;
                    person.Age = age;
                    person.SexKey = sex;
                    person.LevelKey = level;
                    person.PregnancyKey = condition.Pregnancy;
                    person.MilkKey = condition.Milk;
                    TNutritionData record;
                    try {
                        // As Calculate on an empty record, each row's value from TRowValues.
                        ApplyRows(Items, person, record, [&](std::size_t i, const TNutritionTargetsElement &row) {
                            CheckCodeIndex(row.FIndex, NutritionCount);
                            const TRowText text = RowText(row, person);
                            values.Store(i, person.SexKey == 1, text, row.FIndex, record);
                        });
                    } catch (const Exception &e) {
                        throw Exception("目標栄養量マスタ " + tableName + " で " + ShortestDecimal(age) + " 歳の" +
                                        (sex == 1 ? "男性" : "女性") + condition.Name + " (身体活動レベル " +
                                        std::to_string(level) + ") の目標を計算できません。\r\n" + e.Message());
                    }
                    each(person, record);
                }
}

void ParseNutritionTargets(std::string_view cp932Text, TNutritionTargets &targets)
{
    int lineNo = 0;
    for (std::string_view line : SplitLines(cp932Text)) {
        // Counted before the skip, so blank and "#" lines keep the number equal to the line in the
        // file.
        ++lineNo;
        line = TrimLine(line);
        if (line.empty() || line.front() == '#')
            continue;
        try {
            targets.Items.push_back(ParseRule(line));
        } catch (const Exception &e) {
            RethrowAtLine(e, lineNo);
        }
    }
}

void LoadNutritionTargets(const std::string &path, TNutritionTargets &targets)
{
    const std::string bytes = ReadFileBytes(path);
    ParseNutritionTargets(bytes, targets);
    // Without a single rule every target would be 0, which reads as a result, not a fault.
    if (targets.Items.empty())
        throw Exception("目標栄養量マスタ " + path + " に目標の行がありません。");
    // The table holds rows for every nutrient, in nutrient order: one cut short (a file cut in
    // half, a failed copy) lacks the last ones, whose targets would silently read 0.
    std::array<bool, NutritionCount> present{};
    for (const auto &element : targets.Items)
        if (element->FIndex >= 1 && element->FIndex <= NutritionCount)
            present[static_cast<std::size_t>(element->FIndex - 1)] = true;
    std::string missing;
    for (int n = 1; n <= NutritionCount; ++n)
        if (!present[static_cast<std::size_t>(n - 1)])
            missing += (missing.empty() ? "" : "、") + std::to_string(n);
    if (!missing.empty())
        throw Exception("目標栄養量マスタ " + path + " に成分番号 " + missing +
                        " の行がありません。ファイルが途中で切れているか壊れています。");
    // The table is written whole, every line ended: a last line without its end is a file cut
    // in the middle of a row, whose value may read as another number ("650" cut to "65").
    const std::size_t end = bytes.find_last_not_of(" \t\x1a");
    if (end != std::string::npos && bytes[end] != '\n' && bytes[end] != '\r')
        throw Exception("目標栄養量マスタ " + path + " の最後の行が途中で切れています。ファイルが途中で切れているか壊れています。");
    // A value or formula that cannot be computed would only fail when a person of its age is
    // diagnosed; computing everyone the table tells apart finds it now, so no diagnosis is
    // refused later for it.
    targets.CalculateEveryAgeBand(path, [](const TTargetPerson &, const TNutritionData &) {});
}

} // namespace mirume
