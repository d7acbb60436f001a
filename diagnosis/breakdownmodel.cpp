// own
#include "diagnosis/breakdownmodel.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "model/dietcodes.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// Renders finished breakdown items as the window's text lines and remembers which dish was picked.
// The items are handed over at construction and not changed afterwards; the choice is the only
// state that moves. Item lines, dish lines and the summary of the remaining dishes are all built
// on request by index, through one checked lookup that throws for an index outside the list. The
// helpers before the class decide number format, unit and target wording, so intake, target and
// dish amounts of one item read alike.
std::string WithUnit(const std::string &number, const std::string &unit)
{
    return unit.empty() ? number : number + " " + unit;
}

// Servings are shown as the dish tree shows them, nutrients with their display decimals.
std::string ValueText(const TBreakdownItem &item, double value)
{
    return WithUnit(item.Group ? ShortestDecimal(value) : FormatFixed(value, NutritionDecimals(item.Index)), item.Unit);
}

std::string ValueText(const TBreakdownItem &item, Currency value)
{
    // Same format rule as for a double, but a dish's amount is passed on as Currency without a
    // detour through floating point.
    return WithUnit(item.Group ? ShortestDecimal(value) : FormatFixed(value, NutritionDecimals(item.Index)), item.Unit);
}

std::string ShareText(double share)
{
    return FormatFixed(share, 1) + "%";
}

std::string ShareText(double low, double high)
{
    // A low of 0 drops the lower end: 20 and 30 give "20～30%E", 0 and 20 give "20%E", before which
    // TargetText puts the floor in grams.
    return (low > 0 ? ShortestDecimal(low) + "～" : "") + ShortestDecimal(high) + "%E";
}

// The target with the side on which the intake may lie, as the marks are judged: a group is
// right at its target or one below it; a nutrient as its target is meant (TargetMeaning).
std::string TargetText(const TBreakdownItem &item)
{
    if (!item.Target || (!item.Group && *item.Target <= 0))
        return "なし";
    // Groups must leave before TargetMeaning is asked, as their Index is an SV index and would be
    // read as a nutrient's. The lower end stops at 0, so a target of 1 reads "0～1 SV".
    if (item.Group)
        return ShortestDecimal(std::max(*item.Target - 1, 0.0)) + "～" + ValueText(item, *item.Target);
    const std::string target = ValueText(item, *item.Target);
    const TTargetMeaning meaning = TargetMeaning(item.Index);
    switch (meaning.Sense) {
    case TTargetSense::AtLeast: return target + " 以上";
    case TTargetSense::AtMost: return target + " 未満";
    case TTargetSense::Share:
        // A range with its own lower share hides the typed gram target, which serves there only to
        // switch the judging on.
        return meaning.ShareLow > 0 ? ShareText(meaning.ShareLow, meaning.ShareHigh)
                                    : target + "～" + ShareText(0, meaning.ShareHigh);
    case TTargetSense::Both: break;
    }
    return target;
}

// The intake, with its share of the energy eaten where that is what is judged.
std::string IntakeText(const TBreakdownItem &item)
{
    const std::string intake = ValueText(item, item.Intake);
    return item.EnergyShare ? intake + " (" + FormatFixed(*item.EnergyShare, 1) + "%E)" : intake;
}

} // namespace

TBreakdownModel::TBreakdownModel(std::vector<TBreakdownItem> items, std::string tabCaption, bool allDays)
    : FItems(std::move(items)), FTabCaption(std::move(tabCaption)), FAllDays(allDays)
{
}

std::string TBreakdownModel::Title() const
{
    return "内訳 － " + FTabCaption;
}

std::string TBreakdownModel::Note() const
{
    if (FAllDays)
        return "摂取量と目標は1日あたり、料理の量と割合は全日分の合計に対してです。";
    return "料理の量と割合は、この日の合計に対してです。";
}

bool TBreakdownModel::NoDishes() const
{
    // Dishes that give zero everywhere count as none, since they never enter a contributor list.
    return std::all_of(FItems.begin(), FItems.end(), [](const TBreakdownItem &i) { return i.Contributors.empty(); });
}

std::vector<std::string> TBreakdownModel::ColumnCaptions()
{
    return {"項目・料理", "日・食事", "量", "目標", "割合", "判定"};
}

const TBreakdownItem &TBreakdownModel::ItemAt(int item) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (item < 0 || item >= static_cast<int>(FItems.size()))
        throw ERangeError("内訳の項目 " + std::to_string(item) + " はありません。");
    return FItems[static_cast<std::size_t>(item)];
}

std::string TBreakdownModel::DeviationText(TDeviation deviation)
{
    switch (deviation) {
    case TDeviation::Over: return "過剰";
    case TDeviation::Short: return "不足";
    default: return {};
    }
}

std::vector<std::string> TBreakdownModel::ItemTexts(int item) const
{
    const TBreakdownItem &i = ItemAt(item);
    // The order must match ColumnCaptions; the empty texts hold the places of the meal and share
    // columns, which only dish lines fill.
    return {i.Name, "", IntakeText(i), TargetText(i), "", DeviationText(i.Deviation)};
}

int TBreakdownModel::ShownContributorCount(int item) const
{
    return std::min(static_cast<int>(ItemAt(item).Contributors.size()), MaxContributorsShown);
}

std::vector<std::string> TBreakdownModel::ContributorTexts(int item, int contributor) const
{
    const TBreakdownItem &i = ItemAt(item);
    // The limit is the whole list, not the shown part, so a dish beyond MaxContributorsShown is
    // still accepted.
    if (contributor < 0 || contributor >= static_cast<int>(i.Contributors.size()))
        throw ERangeError("内訳の料理 " + std::to_string(contributor) + " はありません。");
    const TContributor &c = i.Contributors[static_cast<std::size_t>(contributor)];
    return {c.Name, std::to_string(c.Day) + "日目 " + MealLabel(c.MealKind), ValueText(i, c.Amount), "",
            ShareText(c.Share), ""};
}

std::string TBreakdownModel::RestText(int item) const
{
    const TBreakdownItem &i = ItemAt(item);
    const int shown = ShownContributorCount(item);
    // With 13 contributors 10 are shown and 3 remain; with 10 or fewer the text is empty.
    const int rest = static_cast<int>(i.Contributors.size()) - shown;
    if (rest <= 0)
        return {};
    // Sums the unrounded shares from the first hidden dish on and rounds once, so the figure can
    // differ slightly from adding up rounded lines.
    double share = 0;
    for (std::size_t k = static_cast<std::size_t>(shown); k < i.Contributors.size(); ++k)
        share += i.Contributors[k].Share;
    return "ほか " + std::to_string(rest) + " 品 (" + ShareText(share) + ")";
}

void TBreakdownModel::Choose(int item, int contributor)
{
    const TBreakdownItem &i = ItemAt(item);
    if (contributor < 0 || contributor >= static_cast<int>(i.Contributors.size()))
        throw ERangeError("内訳の料理 " + std::to_string(contributor) + " はありません。");
    // Keeps a copy, replacing the earlier choice. A refused index throws before this point and
    // leaves that choice in place.
    FChosen = i.Contributors[static_cast<std::size_t>(contributor)];
}

} // namespace mirume
